#pragma once

// Starts the updater and offers the check-for-updates item.
namespace lumora::Atualizacoes {

void ligar();

}  // namespace lumora::Atualizacoes
