#pragma once
// A figure's JSON as the text that sits inside its page's script element:
// compact, keys in the order the figure holds them, `<`, `>` and `&` written
// as \u003c, \u003e and \u0026 so no text taken from a file or a path can
// close the element, and bytes that are not valid UTF-8 replaced. Typed
// array references become their base64 text, encoded in blocks on worker
// threads; the text is handed to the output as it is made.

#include <string>

#include <nlohmann/json.hpp>

#include "figures/encoding/text_output.h"

namespace nerovix {

void write_figure_json(const nlohmann::json& value, TextOutput& out);

std::string figure_json_text(const nlohmann::json& value);

}  // namespace nerovix
