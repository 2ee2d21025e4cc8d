/*
 * Treats a grid's columns as one property: inserting columns or changing one through a setter ends
 * in changed, which reports the whole list, while restore replaces the list without a report.
 */
#include "platform/forms/controls.h"
#include "platform/forms/refusals.h"

namespace platform::forms {

DataGrid::DataGrid(std::string name)
    : Control(ControlClass::DataGrid, std::move(name)), columns_(*this) {}

GridColumn& DataGrid::Columns::add(int16_t position) {
  // A position equal to the count appends: with 3 columns, 0 to 3 is accepted here, but item takes
  // only 0 to 2.
  if (position < 0 || position > count()) {
    raise_subscript_out_of_range();
  }
  auto it = columns_.insert(columns_.begin() + position, GridColumn{});
  changed();
  // The reference lasts only until the next insertion, which may move the columns in memory.
  return *it;
}

void DataGrid::Columns::insert(int16_t position, std::vector<GridColumn> columns) {
  if (position < 0 || position > count()) {
    raise_subscript_out_of_range();
  }
  // Every column is checked before the first is inserted, so one bad width or alignment leaves the
  // list as it was.
  for (const GridColumn& column : columns) {
    require_finite(column.width);
    require_range(column.alignment, 0, 2);
  }
  // An empty list reports no change, but a bad position has already been refused.
  if (columns.empty()) {
    return;
  }
  columns_.insert(columns_.begin() + position, std::make_move_iterator(columns.begin()),
                  std::make_move_iterator(columns.end()));
  changed();
}

GridColumn& DataGrid::Columns::item(int16_t position) {
  if (position < 0 || position >= count()) {
    raise_subscript_out_of_range();
  }
  return columns_[static_cast<size_t>(position)];
}

void DataGrid::Columns::set_caption(int16_t position, std::string c) {
  GridColumn& column = item(position);
  if (c == column.caption) {
    return;
  }
  column.caption = std::move(c);
  changed();
}

void DataGrid::Columns::set_width(int16_t position, float w) {
  GridColumn& column = item(position);
  require_finite(w);
  if (w == column.width) {
    return;
  }
  column.width = w;
  changed();
}

void DataGrid::Columns::set_alignment(int16_t position, int a) {
  GridColumn& column = item(position);
  require_range(a, 0, 2);
  if (a == column.alignment) {
    return;
  }
  column.alignment = a;
  changed();
}

void DataGrid::Columns::changed() const {
  // The change carries its own copy of all the columns, so later edits do not alter it.
  grid_->emit(Property::Columns, columns_);
}

PropertyList DataGrid::properties() const {
  return box_properties({{Property::Columns, columns_.columns_}});
}

void DataGrid::restore(Property p, PropertyValue v) {
  if (p == Property::Columns) {
    columns_.columns_ = std::move(std::get<std::vector<GridColumn>>(v));
    return;
  }
  Control::restore(p, std::move(v));
}

}  // namespace platform::forms
