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
        <source>%lld min %lld s</source>
        <translation>%lld min %lld s</translation>
    </message>
    <message>
        <source>%lld s</source>
        <translation>%lld s</translation>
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
    <!-- Welcome window -->
    <message>
        <source>Bem-vindo ao Nembra</source>
        <translation>Welcome to Nembra</translation>
    </message>
    <message>
        <source>TX-09 · MAC ACORDADO</source>
        <translation>TX-09 · MAC AWAKE</translation>
    </message>
    <message>
        <source>Seu Mac acordado só quando você precisa.</source>
        <translation>Your Mac awake only when you need it.</translation>
    </message>
    <message>
        <source>Clique</source>
        <translation>Click</translation>
    </message>
    <message>
        <source>Clique no olho da barra para manter o Mac acordado. Outro clique desliga.</source>
        <translation>Click the eye in the menu bar to keep the Mac awake. Click again to turn it off.</translation>
    </message>
    <message>
        <source>Botão direito</source>
        <translation>Right-click</translation>
    </message>
    <message>
        <source>Escolha por quanto tempo e se a tela fica acesa.</source>
        <translation>Choose for how long, and whether the screen stays on.</translation>
    </message>
    <message>
        <source>Gatilhos</source>
        <translation>Triggers</translation>
    </message>
    <message>
        <source>Deixe ligar sozinho na tomada, com monitor ou com um app aberto.</source>
        <translation>Let it turn on by itself on the charger, with a monitor or with an app open.</translation>
    </message>
    <message>
        <source>O ícone fica na barra de menus, perto do relógio.</source>
        <translation>The icon sits in the menu bar, near the clock.</translation>
    </message>
    <message>
        <source>Versão %@ (%@)</source>
        <translation>Version %@ (%@)</translation>
    </message>
    <message>
        <source>Começar</source>
        <translation>Get Started</translation>
    </message>
    <!-- Notifications -->
    <message>
        <source>Desligar</source>
        <translation>Turn Off</translation>
    </message>
    <!-- Status item -->
    <message>
        <source>Nembra: acordado</source>
        <translation>Nembra: awake</translation>
    </message>
    <message>
        <source>Nembra: normal</source>
        <translation>Nembra: normal</translation>
    </message>
    <message>
        <source>Não consegui manter o Mac acordado</source>
        <translation>Couldn’t keep the Mac awake</translation>
    </message>
    <message>
        <source>Ligado pelo gatilho: %@</source>
        <translation>Turned on by trigger: %@</translation>
    </message>
    <message>
        <source>Acordado até você desligar</source>
        <translation>Awake until you turn it off</translation>
    </message>
    <message>
        <source>Dormindo normalmente</source>
        <translation>Sleeping normally</translation>
    </message>
    <message>
        <source>carregador</source>
        <translation>charger</translation>
    </message>
    <message>
        <source>monitor externo</source>
        <translation>external display</translation>
    </message>
    <message>
        <source>app aberto</source>
        <translation>open app</translation>
    </message>
    <!-- Status menu -->
    <message>
        <source>Modo</source>
        <translation>Mode</translation>
    </message>
    <message>
        <source>Tela acesa</source>
        <translation>Screen On</translation>
    </message>
    <message>
        <source>Mac ligado (tela pode apagar)</source>
        <translation>Mac Awake (Screen May Sleep)</translation>
    </message>
    <message>
        <source>Quando estiver na tomada</source>
        <translation>When Plugged In</translation>
    </message>
    <message>
        <source>Quando houver monitor externo</source>
        <translation>When an External Display Is Connected</translation>
    </message>
    <message>
        <source>Quando um app estiver aberto</source>
        <translation>When an App Is Open</translation>
    </message>
    <message>
        <source>Usar este gatilho</source>
        <translation>Use This Trigger</translation>
    </message>
    <message>
        <source>Clique para tirar da lista</source>
        <translation>Click to remove from the list</translation>
    </message>
    <message>
        <source>Escolher apps</source>
        <translation>Choose Apps</translation>
    </message>
    <message>
        <source>Outro…</source>
        <translation>Other…</translation>
    </message>
    <message>
        <source>Ajustes…</source>
        <translation>Settings…</translation>
    </message>
    <message>
        <source>Sair do Nembra</source>
        <translation>Quit Nembra</translation>
    </message>
    <message>
        <source>Para trocar o idioma, o Nembra vai abrir de novo.</source>
        <translation>To change the language, Nembra will reopen.</translation>
    </message>
    <message>
        <source>O que foi ligado pelo menu será desligado; os gatilhos voltam sozinhos.</source>
        <translation>Whatever was turned on from the menu will be turned off; triggers come back on their own.</translation>
    </message>
    <message>
        <source>Trocar idioma</source>
        <translation>Change Language</translation>
    </message>
    <message>
        <source>Cancelar</source>
        <translation>Cancel</translation>
    </message>
    <!-- Menu panel -->
    <message>
        <source>Manter o Mac acordado</source>
        <translation>Keep the Mac awake</translation>
    </message>
    <message>
        <source>15 min</source>
        <translation>15 min</translation>
    </message>
    <message>
        <source>30 min</source>
        <translation>30 min</translation>
    </message>
    <message>
        <source>1 h</source>
        <translation>1 h</translation>
    </message>
    <message>
        <source>2 h</source>
        <translation>2 h</translation>
    </message>
    <message>
        <source>Sempre</source>
        <translation>Always</translation>
    </message>
    <message>
        <source>Ligar por 15 minutos</source>
        <translation>Turn on for 15 minutes</translation>
    </message>
    <message>
        <source>Ligar por 30 minutos</source>
        <translation>Turn on for 30 minutes</translation>
    </message>
    <message>
        <source>Ligar por 1 hora</source>
        <translation>Turn on for 1 hour</translation>
    </message>
    <message>
        <source>Ligar por 2 horas</source>
        <translation>Turn on for 2 hours</translation>
    </message>
    <message>
        <source>Ligar até você desligar</source>
        <translation>Turn on until you turn it off</translation>
    </message>
    <message>
        <source>escolhido</source>
        <translation>selected</translation>
    </message>
    <message>
        <source>Sobre</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Sobre o Nembra</source>
        <translation>About Nembra</translation>
    </message>
    <message>
        <source>Sair</source>
        <translation>Quit</translation>
    </message>
    <!-- Choosing an app -->
    <message>
        <source>Escolha o app que deve manter o Mac acordado enquanto estiver aberto</source>
        <translation>Choose the app that should keep the Mac awake while it is open</translation>
    </message>
    <message>
        <source>Escolher</source>
        <translation>Choose</translation>
    </message>
    <!-- Settings window -->
    <message>
        <source>Ajustes do Nembra</source>
        <translation>Nembra Settings</translation>
    </message>
    <message>
        <source>Mostrar tempo restante na barra</source>
        <translation>Show remaining time in the menu bar</translation>
    </message>
    <message>
        <source>Avisar quando um gatilho ligar ou desligar</source>
        <translation>Notify when a trigger turns on or off</translation>
    </message>
    <message>
        <source>Liberar notificações…</source>
        <translation>Allow Notifications…</translation>
    </message>
    <message>
        <source>Abrir junto com o Mac</source>
        <translation>Open at Login</translation>
    </message>
    <message>
        <source>Aprovar em Ajustes › Itens de Início…</source>
        <translation>Approve in Settings › Login Items…</translation>
    </message>
    <message>
        <source>Idioma</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Automático (segue o Mac)</source>
        <translation>Automatic (follows the Mac)</translation>
    </message>
    <!-- Command line and the launcher's actions -->
    <message>
        <source>Uso: nembra [comando]</source>
        <translation>Usage: nembra [command]</translation>
    </message>
    <message>
        <source>Sem comando, abre o Nembra.</source>
        <translation>With no command, opens Nembra.</translation>
    </message>
    <message>
        <source>Comandos:</source>
        <translation>Commands:</translation>
    </message>
    <message>
        <source>on [DURAÇÃO]</source>
        <translation>on [DURATION]</translation>
    </message>
    <message>
        <source>mantém o computador acordado por DURAÇÃO: 15m, 1h30m, 90s, 2h, 1d (até 7 dias) ou forever; sem DURAÇÃO, até você desligar</source>
        <translation>keeps the computer awake for DURATION: 15m, 1h30m, 90s, 2h, 1d (up to 7 days) or forever; with no DURATION, until you turn it off</translation>
    </message>
    <message>
        <source>on until HH:MM</source>
        <translation>on until HH:MM</translation>
    </message>
    <message>
        <source>mantém o computador acordado até a próxima vez que o relógio marcar HH:MM (hora local)</source>
        <translation>keeps the computer awake until the clock next reads HH:MM (local time)</translation>
    </message>
    <message>
        <source>run [--tela|--sistema] [--] COMANDO [ARGUMENTOS...]</source>
        <translation>run [--tela|--sistema] [--] COMMAND [ARGUMENTS...]</translation>
    </message>
    <message>
        <source>roda COMANDO e mantém o computador acordado até ele acabar (--tela: a tela fica acesa; --sistema: só o sistema; sem opção, o modo dos ajustes); sai com o código do COMANDO (128+N quando o sinal N o encerrou); Ctrl-C e os sinais chegam ao COMANDO</source>
        <translation>runs COMMAND and keeps the computer awake until it ends (--tela: the screen stays on; --sistema: only the system; with neither, the mode of the settings); exits with COMMAND's code (128+N when signal N ended it); Ctrl-C and signals reach COMMAND</translation>
    </message>
    <message>
        <source>desliga</source>
        <translation>turns it off</translation>
    </message>
    <message>
        <source>liga ou desliga, como um clique no ícone</source>
        <translation>turns it on or off, like a click on the icon</translation>
    </message>
    <message>
        <source>diz como está</source>
        <translation>says how it is</translation>
    </message>
    <message>
        <source>uma linha a cada mudança, para barras de status; segue o Nembra quando ele fecha e abre de novo</source>
        <translation>one line per change, for status bars; follows Nembra as it quits and starts again</translation>
    </message>
    <message>
        <source>mostra esta ajuda</source>
        <translation>shows this help</translation>
    </message>
    <message>
        <source>mostra a versão</source>
        <translation>shows the version</translation>
    </message>
    <message>
        <source>Opções:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>status e watch: um objeto JSON por linha, com aberto, acordado, falhou, fim (milissegundos desde 1970, 0 sem fim), motivo, modo e texto</source>
        <translation>status and watch: one JSON object per line, with aberto, acordado, falhou, fim (milliseconds since 1970, 0 with no end), motivo, modo and texto</translation>
    </message>
    <message>
        <source>watch: o formato de um módulo custom do waybar, com text, tooltip, alt e class (acordado, normal, falhou ou parado)</source>
        <translation>watch: the format of a waybar custom module, with text, tooltip, alt and class (acordado, normal, falhou or parado)</translation>
    </message>
    <message>
        <source>Códigos de saída:</source>
        <translation>Exit status:</translation>
    </message>
    <message>
        <source>feito</source>
        <translation>done</translation>
    </message>
    <message>
        <source>o sistema não deixou manter o computador acordado (on, toggle)</source>
        <translation>the system would not keep the computer awake (on, toggle)</translation>
    </message>
    <message>
        <source>argumentos errados; nada foi pedido ao Nembra</source>
        <translation>bad arguments; nothing was asked of Nembra</translation>
    </message>
    <message>
        <source>o Nembra não está aberto (status)</source>
        <translation>Nembra is not running (status)</translation>
    </message>
    <message>
        <source>não consegui falar com o Nembra: sem barramento da sessão, ou quem responde não é ele</source>
        <translation>Nembra could not be reached: no session bus, or what answers is not Nembra</translation>
    </message>
    <message>
        <source>Arquivos:</source>
        <translation>Files:</translation>
    </message>
    <message>
        <source>as preferências (sem XDG_CONFIG_HOME, em ~/.config)</source>
        <translation>the preferences (without XDG_CONFIG_HOME, in ~/.config)</translation>
    </message>
    <message>
        <source>existe enquanto o Nembra abre com o computador</source>
        <translation>there while Nembra opens at login</translation>
    </message>
    <message>
        <source>os relatórios de queda (sem XDG_STATE_HOME, em ~/.local/state)</source>
        <translation>the crash reports (without XDG_STATE_HOME, in ~/.local/state)</translation>
    </message>
    <message>
        <source>comando desconhecido: %@ (veja nembra --help)</source>
        <translation>unknown command: %@ (see nembra --help)</translation>
    </message>
    <message>
        <source>opção desconhecida: %@</source>
        <translation>unknown option: %@</translation>
    </message>
    <message>
        <source>argumento a mais: %@</source>
        <translation>unexpected argument: %@</translation>
    </message>
    <message>
        <source>duração inválida: %@ (use por exemplo 15m, 1h30m, 90s, 2h ou forever)</source>
        <translation>invalid duration: %@ (use for example 15m, 1h30m, 90s, 2h or forever)</translation>
    </message>
    <message>
        <source>a duração precisa ser maior que zero: %@</source>
        <translation>the duration must be more than zero: %@</translation>
    </message>
    <message>
        <source>a duração passa de 7 dias: %@</source>
        <translation>the duration is longer than 7 days: %@</translation>
    </message>
    <message>
        <source>Nembra não está aberto.</source>
        <translation>Nembra is not running.</translation>
    </message>
    <message>
        <source>não consegui falar com o Nembra: %@</source>
        <translation>could not reach Nembra: %@</translation>
    </message>
    <message>
        <source>ligado</source>
        <translation>on</translation>
    </message>
    <message>
        <source>desligado</source>
        <translation>off</translation>
    </message>
    <message>
        <source>falhou</source>
        <translation>failed</translation>
    </message>
    <message>
        <source>parado</source>
        <translation>stopped</translation>
    </message>
    <message>
        <source>Ligar por 30 min</source>
        <translation>Turn on for 30 min</translation>
    </message>
    <!-- Awake while a command runs, until a time of day, and the battery guard -->
    <message>
        <source>Nembra: desligado — bateria em %lld%%</source>
        <translation>Nembra: off — battery at %lld%%</translation>
    </message>
    <message>
        <source>Um comando começou a rodar, a tela vai ficar acesa.</source>
        <translation>A command started, so the screen will stay on.</translation>
    </message>
    <message>
        <source>Um comando começou a rodar, o Mac vai ficar ligado.</source>
        <translation>A command started, so the Mac will stay awake.</translation>
    </message>
    <message>
        <source>O comando terminou.</source>
        <translation>The command ended.</translation>
    </message>
    <message>
        <source>Nada vai manter o Mac acordado até o carregador voltar.</source>
        <translation>Nothing will keep the Mac awake until the charger is back.</translation>
    </message>
    <message>
        <source>comando</source>
        <translation>command</translation>
    </message>
    <message>
        <source>Desligado pela bateria baixa</source>
        <translation>Off: the battery is low</translation>
    </message>
    <message>
        <source>Acordado enquanto %@ roda</source>
        <translation>Awake while %@ runs</translation>
    </message>
    <message>
        <source>Parar abaixo de %lld%% de bateria</source>
        <translation>Stop below %lld%% battery</translation>
    </message>
    <message>
        <source>bateria</source>
        <translation>battery</translation>
    </message>
    <message>
        <source>falta a hora: use on until HH:MM</source>
        <translation>missing time: use on until HH:MM</translation>
    </message>
    <message>
        <source>hora inválida: %@ (use HH:MM, de 00:00 a 23:59)</source>
        <translation>invalid time: %@ (use HH:MM, 00:00 to 23:59)</translation>
    </message>
    <message>
        <source>falta o comando: use run [--tela|--sistema] [--] COMANDO</source>
        <translation>missing command: use run [--tela|--sistema] [--] COMMAND</translation>
    </message>
    <message>
        <source>aviso: %@; o comando roda assim mesmo, e o computador pode dormir</source>
        <translation>warning: %@; the command runs anyway, and the computer may sleep</translation>
    </message>
    <message>
        <source>não consegui rodar %@: %@</source>
        <translation>could not run %@: %@</translation>
    </message>
</context>
</TS>
