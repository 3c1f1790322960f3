#include "sorvkit/um_so_aberto.hpp"

namespace sorvkit::UmSoAberto {

void fecharCopiasAntigas() {}

}  // namespace sorvkit::UmSoAberto
