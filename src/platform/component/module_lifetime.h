#pragma once
// How many objects and server locks of this module are alive: the module may be unloaded only
// when both are zero.

#include <cstdint>

namespace platform::component {

void count_object_created();
void count_object_destroyed();
void count_server_lock(bool lock);
int32_t live_objects();
int32_t server_locks();
bool module_can_unload();

}  // namespace platform::component
