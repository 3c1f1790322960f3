<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The default string table: one context, "Localizable"; each source is the Portuguese text
     the program looks up, with "%lld" for a whole number and "%@" for a text. A translation
     keeps the same placeholders; "%1$@" / "%2$lld" may reorder them. Group new keys by the
     part of the program that shows them. -->
<TS version="2.1" language="en" sourcelanguage="pt_BR">
<context>
    <name>Localizable</name>
    <!-- Remaining time and session lengths -->
    <message>
        <source>%lldh%@</source>
        <translation>%lldh%@</translation>
    </message>
    <message>
        <source>%lldmin</source>
        <translation>%lldm</translation>
    </message>
    <message>
        <source>%llds</source>
        <translation>%llds</translation>
    </message>
    <message>
        <source>Faltam %lld h %@ min</source>
        <translation>%lld h %@ min left</translation>
    </message>
    <message>
        <source>Faltam %lld min</source>
        <translation>%lld min left</translation>
    </message>
    <message>
        <source>Faltam %lld s</source>
        <translation>%lld s left</translation>
    </message>
    <message>
        <source>%lld h %lld min</source>
        <translation>%lld h %lld min</translation>
    </message>
    <message>
        <source>%lld h</source>
        <translation>%lld h</translation>
    </message>
    <message>
        <source>%lld min</source>
        <translation>%lld min</translation>
    </message>
    <message>
        <source>Acordado até %@</source>
        <translation>Awake until %@</translation>
    </message>
    <!-- Notifications -->
    <message>
        <source>Nembra: ligado</source>
        <translation>Nembra: on</translation>
    </message>
    <message>
        <source>Nembra: desligado</source>
        <translation>Nembra: off</translation>
    </message>
    <message>
        <source>O carregador foi conectado, a tela vai ficar acesa.</source>
        <translation>The charger was connected, so the screen will stay on.</translation>
    </message>
    <message>
        <source>O carregador foi conectado, o Mac vai ficar ligado.</source>
        <translation>The charger was connected, so the Mac will stay awake.</translation>
    </message>
    <message>
        <source>Um monitor externo foi conectado, a tela vai ficar acesa.</source>
        <translation>An external display was connected, so the screen will stay on.</translation>
    </message>
    <message>
        <source>Um monitor externo foi conectado, o Mac vai ficar ligado.</source>
        <translation>An external display was connected, so the Mac will stay awake.</translation>
    </message>
    <message>
        <source>O app %@ foi aberto, a tela vai ficar acesa.</source>
        <translation>%@ was opened, so the screen will stay on.</translation>
    </message>
    <message>
        <source>O app %@ foi aberto, o Mac vai ficar ligado.</source>
        <translation>%@ was opened, so the Mac will stay awake.</translation>
    </message>
    <message>
        <source>Um app escolhido foi aberto, a tela vai ficar acesa.</source>
        <translation>A chosen app was opened, so the screen will stay on.</translation>
    </message>
    <message>
        <source>Um app escolhido foi aberto, o Mac vai ficar ligado.</source>
        <translation>A chosen app was opened, so the Mac will stay awake.</translation>
    </message>
    <message>
        <source>O carregador foi desconectado.</source>
        <translation>The charger was disconnected.</translation>
    </message>
    <message>
        <source>O monitor externo foi desconectado.</source>
        <translation>The external display was disconnected.</translation>
    </message>
    <message>
        <source>O app %@ foi fechado.</source>
        <translation>%@ was closed.</translation>
    </message>
    <message>
        <source>Os apps escolhidos foram fechados.</source>
        <translation>The chosen apps were closed.</translation>
    </message>
    <message>
        <source>O tempo de %@ acabou.</source>
        <translation>Your %@ session has ended.</translation>
    </message>
    <!-- Updates -->
    <message>
        <source>Procurar atualizações…</source>
        <translation>Check for Updates…</translation>
    </message>
    <message>
        <source>Atualizações pelo Atalaia, da Sorvane, sob a licença MIT, cujo texto acompanha o aplicativo.</source>
        <translation>Updates by Atalaia, from Sorvane, under the MIT License, whose text comes with the app.</translation>
    </message>
</context>
</TS>
