#pragma once
// What a host gives a document: its address, the screen and client area, message boxes, the
// change stream (FormHost), the settings and the data environment.

#include <string>

#include "platform/data/data_environment.h"
#include "platform/forms/form_host.h"
#include "platform/settings/settings.h"

namespace platform::component {

class Site : public forms::FormHost {
 public:
  // LocationURL of the document's parent (the hosting browser): the full address as typed.
  virtual std::string location_url() = 0;
  virtual const settings::Settings& settings() = 0;
  virtual const data::DataEnvironment& data_environment() = 0;
};

}  // namespace platform::component
