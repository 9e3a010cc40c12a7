#pragma once

// HUD templates from a reviewed text description, written as version-12
// files by the engine's own HUDTemplate writer (the file Save writes).
// tools/packbuilder uses it for the sample pack; tests for their packs.
//
// One item per line, "#" starts a comment line:
//   start TAG                      the action started after instantiation
//   component TAG KIND             KIND: a number or container, button,
//                                  list, label, edit, movie, progress,
//                                  slider, rendermap, pixelmap, check
//   action TAG
//   timer TAG
// followed by lines "key values" for the last item. Component keys:
//   parent TAG, flags N, origin N, position X Y, size W H, rotation R,
//   opacity N, fill N, blend N, shape N, zorder N, corner R,
//   background|foreground|border RRGGBBAA, image TEXTURE, uvoffset X Y,
//   uvscale X Y, addressing U V, onfocus|onblur|onenter|onleave ACTION,
//   text REST-OF-LINE, textheight F, letterspacing F, linespacing F,
//   monospaced N, encoding N, direction N, align H V, font FONT,
//   onpressed|onclicked|onchecked|onunchecked|onvalidate|onselect|onchanged
//   ACTION, password N, checked|unchecked|thumb TEXTURE, value N, type N,
//   min N, max N, listflags N, itemheight F, padding L R,
//   movie|rendermap|pixelmap NAME.
// Action keys: command REST-OF-LINE, extra REST-OF-LINE. Timer keys:
//   tick MILLISECONDS, action ACTION.
// Texts are UTF-8 (encoding 1) unless "encoding N" says otherwise.
// Resource names are written as given; nothing is loaded.

#include <string>

// The file's bytes, or "" with *error set ("line N: ...").
std::string HudTemplateFromText(const std::string& text, std::string* error);
