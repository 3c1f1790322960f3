#pragma once

// Closes older running copies of this application at start-up.
namespace sorvkit::UmSoAberto {

void fecharCopiasAntigas();

}  // namespace sorvkit::UmSoAberto
