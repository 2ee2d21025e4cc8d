#include "platform/forms/packed_template.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <variant>

#include "platform/forms/controls.h"

namespace platform::forms {

namespace {

bool set_by_load(Property p) {
  return p == Property::Visible || p == Property::Path || p == Property::Entries;
}

const PropertyValue* starting_value(ControlClass cls, Property p) {
  for (const PropertySetting& s : class_properties(cls)) {
    if (s.property == p) {
      return &s.value;
    }
  }
  return nullptr;
}

// Equal values, a single-precision number bit for bit: -0 is kept apart from 0.
bool same(const PropertyValue& a, const PropertyValue& b) {
  if (const float* x = std::get_if<float>(&a)) {
    const float* y = std::get_if<float>(&b);
    return y != nullptr && std::bit_cast<uint32_t>(*x) == std::bit_cast<uint32_t>(*y);
  }
  return a == b;
}

class Writer {
 public:
  explicit Writer(std::string& out) : out_(&out) {}

  void byte(uint8_t b) { out_->push_back(static_cast<char>(b)); }

  // Seven bits a byte, low bits first; the top bit says another byte follows.
  void count(size_t n) {
    while (n >= 0x80) {
      byte(static_cast<uint8_t>((n & 0x7f) | 0x80));
      n >>= 7;
    }
    byte(static_cast<uint8_t>(n));
  }

  template <typename T>
  void raw(T v) {
    static_assert(std::is_trivially_copyable_v<T>);
    char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    out_->append(bytes, sizeof(T));
  }

  void text(const std::string& s) {
    count(s.size());
    out_->append(s);
  }

  void value(const PropertyValue& v) {
    std::visit(
        [this](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, bool>) {
            byte(x ? 1 : 0);
          } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, float>) {
            raw(x);
          } else if constexpr (std::is_same_v<T, std::string>) {
            text(x);
          } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            count(x.size());
            for (const std::string& s : x) {
              text(s);
            }
          } else {
            count(x.size());
            for (const GridColumn& column : x) {
              text(column.caption);
              raw(column.width);
              raw(int32_t{column.alignment});
            }
          }
        },
        v);
  }

 private:
  std::string* out_;
};

// Reads what Writer wrote; the packing never leaves the process, so it is taken as well formed.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}

  bool done() const { return at_ == in_.size(); }

  uint8_t byte() { return static_cast<uint8_t>(in_[at_++]); }

  size_t count() {
    size_t n = 0;
    for (int shift = 0;; shift += 7) {
      uint8_t b = byte();
      n |= static_cast<size_t>(b & 0x7f) << shift;
      if ((b & 0x80) == 0) {
        return n;
      }
    }
  }

  template <typename T>
  T raw() {
    T v;
    std::memcpy(&v, in_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return v;
  }

  std::string text() {
    size_t n = count();
    std::string s(in_.substr(at_, n));
    at_ += n;
    return s;
  }

  // A value of the type of like.
  PropertyValue value(const PropertyValue& like) {
    return std::visit(
        [this](const auto& x) -> PropertyValue {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, bool>) {
            return byte() != 0;
          } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, float>) {
            return raw<T>();
          } else if constexpr (std::is_same_v<T, std::string>) {
            return text();
          } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
            std::vector<std::string> all(count());
            for (std::string& s : all) {
              s = text();
            }
            return all;
          } else {
            std::vector<GridColumn> all(count());
            for (GridColumn& column : all) {
              column.caption = text();
              column.width = raw<float>();
              column.alignment = raw<int32_t>();
            }
            return all;
          }
        },
        like);
  }

 private:
  std::string_view in_;
  size_t at_ = 0;
};

std::unique_ptr<Control> new_control(ControlClass cls, std::string name) {
  using C = ControlClass;
  switch (cls) {
    case C::PictureBox:
      return std::make_unique<PictureBox>(std::move(name));
    case C::HScrollBar:
    case C::VScrollBar:
      return std::make_unique<ScrollBar>(cls, std::move(name));
    case C::CommandButton:
      return std::make_unique<CommandButton>(std::move(name));
    case C::TextBox:
      return std::make_unique<TextBox>(std::move(name));
    case C::Label:
      return std::make_unique<Label>(std::move(name));
    case C::CheckBox:
      return std::make_unique<CheckBox>(std::move(name));
    case C::ComboBox:
      return std::make_unique<ComboBox>(std::move(name));
    case C::ListBox:
      return std::make_unique<ListBox>(std::move(name));
    case C::OptionButton:
      return std::make_unique<OptionButton>(std::move(name));
    case C::DataGrid:
      return std::make_unique<DataGrid>(std::move(name));
    case C::Shape:
      return std::make_unique<Shape>(std::move(name));
    case C::Line:
      return std::make_unique<Line>(std::move(name), 0.0f, 0.0f, 0.0f, 0.0f);
    case C::DirListBox:
      return std::make_unique<DirListBox>(std::move(name));
    case C::TabControl:
      return std::make_unique<TabControl>(std::move(name));
  }
  return std::make_unique<PictureBox>(std::move(name));  // every class has its case
}

}  // namespace

void pack_template(const Control& c, std::string& out) {
  Writer writer(out);
  const PropertyList properties = c.properties();
  for (const PropertySetting& s : properties.settings()) {
    if (set_by_load(s.property)) {
      continue;
    }
    const PropertyValue* start = starting_value(c.cls(), s.property);
    if (start != nullptr && same(s.value, *start)) {
      continue;
    }
    writer.byte(static_cast<uint8_t>(s.property));
    writer.value(s.value);
  }
}

std::unique_ptr<Control> unpack_template(ControlClass cls, std::string name,
                                         std::string_view packed) {
  std::unique_ptr<Control> c = new_control(cls, std::move(name));
  Reader reader(packed);
  while (!reader.done()) {
    auto p = static_cast<Property>(reader.byte());
    c->restore(p, reader.value(*starting_value(cls, p)));
  }
  return c;
}

}  // namespace platform::forms
