// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QFile>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QXmlStreamReader>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plataforma/linux/sessao/aplicativo_freedesktop.hpp"
#include "plataforma/linux/sessao/controle_dbus.hpp"
#include "plataforma/linux/sessao/nomes_do_controle.hpp"
#include "tests/support/barramento_privado.hpp"

using plataforma::ControleDBus;
namespace N = plataforma::NomesDoControle;

namespace {

// The exported object is given only the name, and the test calls it at the path below: the same
// name with slashes for dots. Change one and the other has to follow.
const QString nome = QStringLiteral("com.sorvane.teste.Controle");
const QString caminho = QStringLiteral("/com/sorvane/teste/Controle");

// What an introspection document declares of one interface: each element in order with its
// attributes, and the methods' input signatures and the properties' types by name.
struct Interface {
    std::vector<std::string> itens;
    std::map<std::string, std::string> metodos;
    std::map<std::string, std::string> propriedades;
};

// Reads the document as a stream with two pieces of state: whether the reader is inside the wanted
// interface, and which method is open. Opening tags become items such as "method name=X" and
// closing tags become "/method", so comparing the items also compares nesting and order.
Interface ler(const QString& xml, const QString& interface) {
    Interface i;
    QXmlStreamReader r(xml);
    bool dentro = false;
    std::string metodo;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto a = r.attributes();
            if (r.name() == u"interface") {
                // Set anew at each interface element, so the other interfaces in a bus reply, such
                // as the standard D-Bus ones, are skipped.
                dentro = a.value(QLatin1String("name")) == interface;
                continue;
            }
            if (!dentro) continue;
            std::string item = r.name().toString().toStdString();
            for (const auto& atributo : a) {
                // Attributes are joined in document order, so two documents with the same
                // attributes in another order do not compare equal.
                item += " " + atributo.name().toString().toStdString() + "=" + atributo.value().toString().toStdString();
            }
            i.itens.push_back(item);
            const std::string nomeDoItem = a.value(QLatin1String("name")).toString().toStdString();
            const std::string tipo = a.value(QLatin1String("type")).toString().toStdString();
            if (r.name() == u"method") {
                metodo = nomeDoItem;
                // Creates the entry with an empty signature, so a method without arguments is in
                // the map too.
                i.metodos[metodo];
            } else if (r.name() == u"arg" && !metodo.empty() && a.value(QLatin1String("direction")) != u"out") {
                // Types are joined in order: arguments "s" and "u" give "su". An argument without
                // a direction counts as input, which is the D-Bus default for methods.
                i.metodos[metodo] += tipo;
            } else if (r.name() == u"property") {
                // Type and access together, such as "b read", the form the tests below build for
                // their side.
                i.propriedades[nomeDoItem] = tipo + " " + a.value(QLatin1String("access")).toString().toStdString();
            }
        } else if (r.isEndElement() && dentro) {
            if (r.name() == u"interface") dentro = false;
            // Without this, the arguments of a signal declared after a method would be added to
            // that method's signature.
            if (r.name() == u"method") metodo.clear();
            i.itens.push_back("/" + r.name().toString().toStdString());
        }
    }
    // Malformed XML also ends the loop, with only part of the interface read; this check tells
    // that apart from a complete reading.
    EXPECT_FALSE(r.hasError()) << r.errorString().toStdString();
    return i;
}

Interface doArquivo() {
    QFile f(QStringLiteral(NEMBRA_INTERFACE_DO_CONTROLE));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << NEMBRA_INTERFACE_DO_CONTROLE;
    return ler(QString::fromUtf8(f.readAll()), QString::fromLatin1(ControleDBus::interface));
}

}  // namespace

// The interface's XML names every method and property the copy serves; what the bus says of the
// copy's object is that file's interface, element by element.
TEST(InterfaceDoControle, TheBusIntrospectsTheXmlFile) {
    const Interface arquivo = doArquivo();
    // Guards the comparisons below against passing on nothing, as when the file's interface has
    // another name. Adding a method or property means changing these counts as well.
    EXPECT_EQ(arquivo.metodos.size(), 8u);
    EXPECT_EQ(arquivo.propriedades.size(), 8u);

    BarramentoPrivado barramento;
    // Object and caller sit on separate connections, so the call really travels over the bus.
    QDBusConnection app = barramento.conectar("controle-app");
    QDBusConnection outro = barramento.conectar("controle-outro");
    {
        // The inner scope destroys the exported object before its connection is closed.
        plataforma::AplicativoFreedesktop exportado(app, nome);
        ASSERT_TRUE(exportado.exportado());
        new ControleDBus(exportado, {}, {});
        // Object and caller share this thread. BlockWithGui keeps the event loop running during
        // the wait, so the object can answer; a plain block would sit until the 5 second timeout.
        const QDBusMessage xml = outro.call(
            QDBusMessage::createMethodCall(app.baseService(), caminho, "org.freedesktop.DBus.Introspectable", "Introspect"),
            QDBus::BlockWithGui, 5000);
        ASSERT_EQ(xml.type(), QDBusMessage::ReplyMessage) << xml.errorMessage().toStdString();
        const Interface exportada = ler(xml.arguments().value(0).toString(), QString::fromLatin1(ControleDBus::interface));
        EXPECT_EQ(exportada.itens, arquivo.itens);
    }
    QDBusConnection::disconnectFromBus("controle-app");
    QDBusConnection::disconnectFromBus("controle-outro");
}

// The adaptor's slots and properties, as QtDBus dispatches calls to them (names, and the
// arguments' signatures without the trailing call message), are the ones the file declares.
TEST(InterfaceDoControle, TheAdaptorServesWhatTheXmlDeclares) {
    const Interface arquivo = doArquivo();
    const QMetaObject& mo = ControleDBus::staticMetaObject;
    std::map<std::string, std::string> metodos, propriedades;
    // Starting at methodOffset leaves out what is inherited, such as QObject's deleteLater.
    for (int i = mo.methodOffset(); i < mo.methodCount(); ++i) {
        const QMetaMethod m = mo.method(i);
        if (m.methodType() != QMetaMethod::Slot || m.access() != QMetaMethod::Public) continue;
        std::string assinatura;
        for (int p = 0; p < m.parameterCount(); ++p) {
            if (p == m.parameterCount() - 1 && m.parameterMetaType(p) == QMetaType::fromType<QDBusMessage>()) break;
            const char* tipo = QDBusMetaType::typeToSignature(m.parameterMetaType(p));
            // A null signature means D-Bus cannot carry the type; stopping here also keeps the
            // null pointer from being appended to the string.
            ASSERT_NE(tipo, nullptr) << m.methodSignature().toStdString();
            assinatura += tipo;
        }
        metodos[m.name().toStdString()] = assinatura;
    }
    for (int i = mo.propertyOffset(); i < mo.propertyCount(); ++i) {
        const QMetaProperty p = mo.property(i);
        const char* tipo = QDBusMetaType::typeToSignature(p.metaType());
        ASSERT_NE(tipo, nullptr) << p.name();
        // Written as ler() writes it, type then access, so the two maps can be compared directly.
        propriedades[p.name()] = std::string(tipo) + (p.isWritable() ? " readwrite" : " read");
    }
    EXPECT_EQ(metodos, arquivo.metodos);
    EXPECT_EQ(propriedades, arquivo.propriedades);
}

// The command line's light client builds its calls and reads its properties from these names and
// signatures: each is one the file declares.
TEST(InterfaceDoControle, TheLightClientAsksForWhatTheXmlDeclares) {
    const Interface arquivo = doArquivo();
    for (const N::Membro& m : {N::ligar, N::desligar, N::alternar}) {
        const auto it = arquivo.metodos.find(std::string(m.nome));
        ASSERT_NE(it, arquivo.metodos.end()) << m.nome;
        EXPECT_EQ(it->second, m.assinatura) << m.nome;
    }
    for (const N::Membro& m : {N::acordado, N::falhou, N::fim, N::motivo, N::modo, N::texto}) {
        const auto it = arquivo.propriedades.find(std::string(m.nome));
        ASSERT_NE(it, arquivo.propriedades.end()) << m.nome;
        // The client's properties have to be read-only in the file: one declared readwrite fails
        // here even when its type is right.
        EXPECT_EQ(it->second, std::string(m.assinatura) + " read") << m.nome;
    }
    // The light client has its own constant for the interface name, so the two could drift apart
    // unnoticed.
    EXPECT_EQ(N::interface, ControleDBus::interface);
}
