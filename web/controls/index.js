// The drawing of each control class.

import * as CheckBox from "lumara/controls/check_box.js";
import * as ComboBox from "lumara/controls/combo_box.js";
import * as CommandButton from "lumara/controls/command_button.js";
import * as DataGrid from "lumara/controls/data_grid.js";
import * as DirListBox from "lumara/controls/dir_list_box.js";
import * as HScrollBar from "lumara/controls/h_scroll_bar.js";
import * as Label from "lumara/controls/label.js";
import * as Line from "lumara/controls/line.js";
import * as ListBox from "lumara/controls/list_box.js";
import * as OptionButton from "lumara/controls/option_button.js";
import * as PictureBox from "lumara/controls/picture_box.js";
import * as Shape from "lumara/controls/shape.js";
import * as TabControl from "lumara/controls/tab_control.js";
import * as TextBox from "lumara/controls/text_box.js";
import * as VScrollBar from "lumara/controls/v_scroll_bar.js";

const drawings = {
  PictureBox, HScrollBar, VScrollBar, CommandButton, TextBox, Label, CheckBox, ComboBox,
  ListBox, OptionButton, DataGrid, Shape, Line, DirListBox, TabControl,
};

export function drawingFor(cls) {
  return drawings[cls] ?? Label;
}
