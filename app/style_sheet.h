// The program's GTK style sheet: compact buttons and entries (no padding, a
// 1px margin with none on top, 14x14 minimum), small scrollbar sliders and
// progress-bar troughs. It is handed to GTK unchanged, NUL byte included.
#pragma once

inline constexpr char kStyleSheet[] =
    "GtkButton, GtkEntry, button, entry, .button, .entry {padding:0px;margin:1px;margin-top:0px; "
    "min-height:14px;min-width:14px} scrollbar.horizontal slider{min-height:8px} "
    "scrollbar.vertical slider{min-width:8px;}progressbar trough{min-width:10px; "
    "min-height:10px;}";

static_assert(sizeof(kStyleSheet) == 262, "the style sheet is 261 bytes and its NUL");
