// Dialog templates in their binary form (the extended DLGTEMPLATEEX layout: a header, then one
// DLGITEMTEMPLATEEX per control, each aligned to 4 bytes, texts in UTF-16). The resource compiler
// encodes the script's dialogs with it and the layer decodes them when it builds a dialog, so
// both sides share one definition of the format. Texts are 8-bit: each byte is one code unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace driftglow::dialog_template {

// Class ordinals of the predefined control classes.
constexpr std::uint16_t kButtonClass = 0x0080;
constexpr std::uint16_t kEditClass = 0x0081;
constexpr std::uint16_t kStaticClass = 0x0082;
constexpr std::uint16_t kListBoxClass = 0x0083;
constexpr std::uint16_t kScrollBarClass = 0x0084;
constexpr std::uint16_t kComboBoxClass = 0x0085;

// DS_SETFONT: the header carries a font.
constexpr std::uint32_t kSetFontStyle = 0x40;

// A class or menu: an ordinal (name empty) or a name.
struct NameOrOrdinal {
    std::uint16_t ordinal = 0;
    std::string name;
    bool operator==(const NameOrOrdinal&) const = default;
};

struct ItemTemplate {
    std::uint32_t helpId = 0;
    std::uint32_t exStyle = 0;
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    std::int32_t id = -1;
    NameOrOrdinal windowClass;
    std::string text;
    bool operator==(const ItemTemplate&) const = default;
};

struct DialogTemplate {
    std::uint32_t helpId = 0;
    std::uint32_t exStyle = 0;
    std::uint32_t style = 0;
    std::int16_t x = 0, y = 0, cx = 0, cy = 0;
    NameOrOrdinal menu;
    NameOrOrdinal windowClass;
    std::string caption;
    // Present when style has DS_SETFONT.
    std::uint16_t pointSize = 0;
    std::uint16_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t charset = 0;
    std::string typeface;
    std::vector<ItemTemplate> items;
    bool operator==(const DialogTemplate&) const = default;
};

std::vector<std::uint8_t> Encode(const DialogTemplate& dialog);

// The template, or nothing when the bytes are not a complete extended template (a plain
// DLGTEMPLATE, a truncated one, an unterminated text).
std::optional<DialogTemplate> Decode(const void* data, std::size_t size);

}  // namespace driftglow::dialog_template
