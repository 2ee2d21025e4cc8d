#include "platform/forms/controls.h"
#include "platform/forms/refusals.h"

namespace platform::forms {

namespace {
std::string default_caption(size_t tab) {
  return "Tab " + std::to_string(tab);
}
}  // namespace

TabControl::TabControl(std::string name)
    : Control(ControlClass::TabControl, std::move(name)),
      captions_{default_caption(0), default_caption(1), default_caption(2)} {}

void TabControl::set_tabs(int16_t n) {
  if (n < 1) {
    runtime::raise_invalid_property_value();
  }
  if (n == tabs()) {
    return;
  }
  // Growing from 3 to 5 adds "Tab 3" and "Tab 4". Shrinking drops the captions at the end, so
  // growing again brings back default ones, not the old text.
  while (captions_.size() < static_cast<size_t>(n)) {
    captions_.push_back(default_caption(captions_.size()));
  }
  captions_.resize(static_cast<size_t>(n));
  emit(Property::Tabs, int32_t{n});
  emit(Property::TabCaptions, captions_);
  // With tab 2 current, reducing the count to 2 makes tab 1 current.
  if (tab_ < n) {
    return;
  }
  // The current tab is gone: the strip moves to its last tab. A change of the count is no
  // selection by the user, so no click is raised.
  tab_ = static_cast<int16_t>(n - 1);
  emit(Property::Tab, int32_t{tab_});
}

void TabControl::set_tabs_per_row(int16_t n) {
  if (n < 1) {
    runtime::raise_invalid_property_value();
  }
  if (n == tabs_per_row_) {
    return;
  }
  tabs_per_row_ = n;
  emit(Property::TabsPerRow, int32_t{n});
}

void TabControl::set_tab(int16_t t) {
  // Tabs count from 0, so with three tabs the values 0 to 2 are accepted.
  require_range(t, 0, tabs() - 1);
  if (t == tab_) {
    return;
  }
  int16_t previous = tab_;
  tab_ = t;
  emit(Property::Tab, int32_t{t});
  // The handler gets the control's array index, or 0 for a single control, and the tab that was
  // left. It runs after tab_ is stored, so it can read the new one.
  if (on_click) {
    on_click(index().value_or(0), previous);
  }
}

void TabControl::set_current_caption(std::string c) {
  std::string& current = captions_.at(static_cast<size_t>(tab_));
  if (c == current) {
    return;
  }
  current = std::move(c);
  emit(Property::TabCaptions, captions_);
}

// Values are converted before the setter runs, so a failed conversion leaves the control
// unchanged. An id without a case falls out of the switch and raises.
void TabControl::set_property(int dispid, const runtime::Value& v) {
  switch (dispid) {
    case kDispTabs:
      return set_tabs(runtime::to_int16(v));
    case kDispTabsPerRow:
      return set_tabs_per_row(runtime::to_int16(v));
    case kDispTab:
      return set_tab(runtime::to_int16(v));
    // Applies to the current tab, so renaming another tab means setting Tab first.
    case kDispCaption:
      return set_current_caption(runtime::to_text_not_null(v));
    case kDispStored: {
      int32_t stored = runtime::to_int32(v);
      if (stored == stored_) {
        return;
      }
      stored_ = stored;
      emit(Property::Stored, stored);
      return;
    }
  }
  raise_not_supported();
}

// Whole numbers are returned as int64_t whatever their stored width; the caption is that of the
// current tab.
runtime::Value TabControl::get_property(int dispid) const {
  switch (dispid) {
    case kDispTabs:
      return int64_t{tabs()};
    case kDispTabsPerRow:
      return int64_t{tabs_per_row_};
    case kDispTab:
      return int64_t{tab_};
    case kDispCaption:
      return captions_.at(static_cast<size_t>(tab_));
    case kDispStored:
      return int64_t{stored_};
  }
  raise_not_supported();
}

PropertyList TabControl::properties() const {
  return box_properties({{Property::Tabs, int32_t{tabs()}},
                         {Property::TabsPerRow, int32_t{tabs_per_row_}},
                         {Property::Tab, int32_t{tab_}},
                         {Property::TabCaptions, captions_},
                         {Property::Stored, stored_}});
}

void TabControl::restore(Property p, PropertyValue v) {
  switch (p) {
    case Property::Tabs:
      return;  // the number of tabs is that of the captions, set with them
    case Property::TabsPerRow:
      tabs_per_row_ = static_cast<int16_t>(std::get<int32_t>(v));
      return;
    case Property::Tab:
      tab_ = static_cast<int16_t>(std::get<int32_t>(v));
      return;
    case Property::TabCaptions:
      captions_ = std::move(std::get<std::vector<std::string>>(v));
      return;
    case Property::Stored:
      stored_ = std::get<int32_t>(v);
      return;
    default:
      Control::restore(p, std::move(v));
  }
}

// other must be a TabControl, as the cast does not check it.
void TabControl::copy_handlers_from(const Control& other) {
  on_click = static_cast<const TabControl&>(other).on_click;
}

}  // namespace platform::forms
