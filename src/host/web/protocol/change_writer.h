#pragma once
// The change stream as the page reads it: the one writer of change records (the page's reader
// is web/change_reader.js). A batch is
//   {"type":"batch","batch":N,"changes":[record,...]}
// with "more":true added when the batch was closed because the next change did not fit, so more
// of the same changes follow at once (the page draws once they are all there).
// and each record is a JSON array whose first element says what it is:
//   [0,id,class,name,index,container,values...]  create: class is the ControlClass's number,
//        index -1 for a single control, container 0 for the document; the values are the
//        class's properties in their order (class_properties), the trailing ones that still have
//        a new control's value left out; flags as 0/1, grid columns as [caption,width,alignment].
//        The new control lies in front of its container's other children.
//   [1,id,property,value]           set: property is the Property's number; flags true/false
//   [2,id,container]                reparent
//   [3,container,[ids back to front]]  the container's whole stacking
//   [4,container,id,position]       id moved to the front (0) or the back (1)
//   [5,id]                          destroy
//   [6,id]                          refresh (repainted now)
// Geometry is written as the shortest decimal that reads back as the same single-precision
// value; a whole value has no fraction.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/forms/change.h"

namespace host::web {

// Appends one change's record. Message boxes have no record (they travel as their own message).
void write_change_record(const platform::forms::Change& change, std::string& out);

// An upper bound of the size of the record write_change_record appends.
size_t change_record_bound(const platform::forms::Change& change);
// An upper bound of the size of one property value in a record.
size_t property_value_bound(const platform::forms::PropertyValue& value);

// Starts and ends a batch around its records (separated by commas); more: more changes follow
// at once.
void begin_batch(int64_t number, std::string& out);
void end_batch(bool more, std::string& out);
// The size of a batch's envelope at most.
constexpr size_t kBatchEnvelopeBound = 80;

}  // namespace host::web
