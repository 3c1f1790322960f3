#include "sorvkit/mover_para_aplicativos.hpp"

namespace sorvkit::MoverParaAplicativos {

void oferecerSePreciso() {}

}  // namespace sorvkit::MoverParaAplicativos
