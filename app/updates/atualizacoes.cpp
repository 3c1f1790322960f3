#include "app/updates/atualizacoes.hpp"

namespace lumora::Atualizacoes {

void ligar() {}

}  // namespace lumora::Atualizacoes
