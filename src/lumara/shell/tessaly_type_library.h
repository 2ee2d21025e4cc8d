#pragma once
// The type library quorvel: the interface _tessaly with its three methods and the class
// tessaly.

#include "platform/component/type_library.h"

namespace lumara {

const platform::component::TypeLibraryDescription& tessaly_type_library();
const platform::component::InterfaceDescription& tessaly_interface_description();

}  // namespace lumara
