#pragma once

#include <QObject>
#include <map>
#include <set>
#include <string>

// QtCore's hooks for debugging tools: called as every QObject is made and destroyed.
extern quintptr Q_CORE_EXPORT qtHookData[];

// The QObjects made since this object was, and not destroyed yet, by class. Main thread only;
// one at a time.
class ObjetosVivos {
public:
    ObjetosVivos() {
        antesAdd_ = qtHookData[indiceAdd];
        antesRemove_ = qtHookData[indiceRemove];
        vivos() = {};
        qtHookData[indiceAdd] = reinterpret_cast<quintptr>(&aoCriar);
        qtHookData[indiceRemove] = reinterpret_cast<quintptr>(&aoDestruir);
    }
    ~ObjetosVivos() {
        qtHookData[indiceAdd] = antesAdd_;
        qtHookData[indiceRemove] = antesRemove_;
        vivos().clear();
    }
    ObjetosVivos(const ObjetosVivos&) = delete;
    ObjetosVivos& operator=(const ObjetosVivos&) = delete;

    std::size_t quantos() const { return vivos().size(); }

    // Class name → how many are alive.
    std::map<std::string, int> porClasse() const {
        std::map<std::string, int> contagem;
        for (const QObject* o : vivos()) ++contagem[o->metaObject()->className()];
        return contagem;
    }

private:
    // The places of the two hooks in qtHookData (QHooks::AddQObject, QHooks::RemoveQObject).
    static constexpr int indiceAdd = 3;
    static constexpr int indiceRemove = 4;

    static std::set<const QObject*>& vivos() {
        static std::set<const QObject*> conjunto;
        return conjunto;
    }
    static void aoCriar(QObject* o) { vivos().insert(o); }
    static void aoDestruir(QObject* o) { vivos().erase(o); }

    quintptr antesAdd_ = 0;
    quintptr antesRemove_ = 0;
};
