#pragma once
// How many twips one screen pixel covers, for every host that lays a document out on a screen.

namespace host::shared {

// 1440 / dpi as the screen reports it.
float twips_per_pixel_for_dpi(double dpi);

}  // namespace host::shared
