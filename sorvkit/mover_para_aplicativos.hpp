#pragma once

// Offers to move a copy started from an installer into the user's applications folder.
namespace sorvkit::MoverParaAplicativos {

void oferecerSePreciso();

}  // namespace sorvkit::MoverParaAplicativos
