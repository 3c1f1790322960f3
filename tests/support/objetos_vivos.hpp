// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

// QtCore's hooks for debugging tools: called as every QObject is made and destroyed.
extern quintptr Q_CORE_EXPORT qtHookData[];

// The QObjects made on this thread since this object was, and not destroyed yet, by class.
// Objects of other threads (QtDBus's own) are left out, and so are the threads Qt starts for
// itself: its pool's workers (image conversions use them) come and go with the machine's load.
// One at a time.
class ObjetosVivos {
public:
    ObjetosVivos() {
        antesAdd_ = qtHookData[indiceAdd];
        antesRemove_ = qtHookData[indiceRemove];
        {
            std::lock_guard<std::mutex> g(tranca());
            vivos().clear();
            daqui() = std::this_thread::get_id();
        }
        qtHookData[indiceAdd] = reinterpret_cast<quintptr>(&aoCriar);
        qtHookData[indiceRemove] = reinterpret_cast<quintptr>(&aoDestruir);
    }
    ~ObjetosVivos() {
        qtHookData[indiceAdd] = antesAdd_;
        qtHookData[indiceRemove] = antesRemove_;
        std::lock_guard<std::mutex> g(tranca());
        vivos().clear();
    }
    ObjetosVivos(const ObjetosVivos&) = delete;
    ObjetosVivos& operator=(const ObjetosVivos&) = delete;

    std::size_t quantos() const {
        std::size_t n = 0;
        for (const auto& [classe, quantas] : porClasse()) n += static_cast<std::size_t>(quantas);
        return n;
    }

    // Class name → how many are alive.
    std::map<std::string, int> porClasse() const {
        std::map<std::string, int> contagem;
        std::lock_guard<std::mutex> g(tranca());
        for (const QObject* o : vivos()) {
            if (!o->inherits("QThread")) ++contagem[o->metaObject()->className()];
        }
        return contagem;
    }

    // The widgets among them, by class.
    std::map<std::string, int> widgetsPorClasse() const {
        std::map<std::string, int> contagem;
        std::lock_guard<std::mutex> g(tranca());
        for (const QObject* o : vivos()) {
            if (o->isWidgetType()) ++contagem[o->metaObject()->className()];
        }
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
    static std::mutex& tranca() {
        static std::mutex m;
        return m;
    }
    static std::thread::id& daqui() {
        static std::thread::id id;
        return id;
    }
    static void aoCriar(QObject* o) {
        std::lock_guard<std::mutex> g(tranca());
        if (std::this_thread::get_id() == daqui()) vivos().insert(o);
    }
    static void aoDestruir(QObject* o) {
        std::lock_guard<std::mutex> g(tranca());
        vivos().erase(o);
    }

    quintptr antesAdd_ = 0;
    quintptr antesRemove_ = 0;
};
