#pragma once

#include <QMenu>
#include <memory>

namespace lumora {

class AppDelegate;

// The status menu, built anew at every opening from the controller.
namespace Menu {

std::unique_ptr<QMenu> montar(AppDelegate& app);

}  // namespace Menu

}  // namespace lumora
