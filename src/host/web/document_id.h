#pragma once

#include <string>

namespace host::web {

// 128 random bits from the system's random source, as 32 hexadecimal digits.
std::string new_document_id();

}  // namespace host::web
