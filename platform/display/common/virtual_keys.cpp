// The keysym -> virtual key table.
#include "common/virtual_keys.h"

#include <X11/keysym.h>

#include <algorithm>
#include <iterator>

namespace driftglow::display {
namespace {

// Translates keysyms to Windows virtual keys in two stages. Letters, digits and function keys form
// contiguous runs and are computed by offset; the remaining keys are looked up in a table of
// pairs. The function keeps no state, and a keysym found by neither stage gives 0.
struct KeyPair {
    unsigned long keysym;
    unsigned virtualKey;
};

// Searched from the front, so entries may stand in any order as long as a keysym appears once.
// Several keysyms may share a virtual key: XK_Return and XK_KP_Enter both give 0x0D. Left and
// right modifiers keep separate codes.
constexpr KeyPair kKeys[] = {
    {XK_space, 0x20},       {XK_apostrophe, 0xDE},  {XK_comma, 0xBC},        {XK_minus, 0xBD},
    {XK_period, 0xBE},      {XK_slash, 0xBF},       {XK_semicolon, 0xBA},    {XK_equal, 0xBB},
    {XK_bracketleft, 0xDB}, {XK_backslash, 0xDC},   {XK_bracketright, 0xDD}, {XK_grave, 0xC0},
    {XK_BackSpace, 0x08},   {XK_Tab, 0x09},         {XK_Clear, 0x0C},        {XK_Return, 0x0D},
    {XK_Pause, 0x13},       {XK_Scroll_Lock, 0x91}, {XK_Escape, 0x1B},       {XK_Home, 0x24},
    {XK_Left, 0x25},        {XK_Up, 0x26},          {XK_Right, 0x27},        {XK_Down, 0x28},
    {XK_Prior, 0x21},       {XK_Next, 0x22},        {XK_End, 0x23},          {XK_Select, 0x29},
    {XK_Print, 0x2C},       {XK_Insert, 0x2D},      {XK_Menu, 0x5D},         {XK_Help, 0x2F},
    {XK_Num_Lock, 0x90},    {XK_KP_Enter, 0x0D},    {XK_KP_Home, 0x24},      {XK_KP_Left, 0x25},
    {XK_KP_Up, 0x26},       {XK_KP_Right, 0x27},    {XK_KP_Down, 0x28},      {XK_KP_Prior, 0x21},
    {XK_KP_Next, 0x22},     {XK_KP_End, 0x23},      {XK_KP_Insert, 0x2D},    {XK_KP_Delete, 0x2E},
    {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},      {XK_KP_Separator, 0x6C}, {XK_KP_Subtract, 0x6D},
    {XK_KP_Decimal, 0x6E},  {XK_KP_Divide, 0x6F},   {XK_KP_0, 0x60},         {XK_KP_1, 0x61},
    {XK_KP_2, 0x62},        {XK_KP_3, 0x63},        {XK_KP_4, 0x64},         {XK_KP_5, 0x65},
    {XK_KP_6, 0x66},        {XK_KP_7, 0x67},        {XK_KP_8, 0x68},         {XK_KP_9, 0x69},
    {XK_Shift_L, 0xA0},     {XK_Shift_R, 0xA1},     {XK_Control_L, 0xA2},    {XK_Control_R, 0xA3},
    {XK_Caps_Lock, 0x14},   {XK_Meta_L, 0xA4},      {XK_Meta_R, 0xA5},       {XK_Alt_L, 0xA4},
    {XK_Alt_R, 0xA5},       {XK_Super_L, 0x5B},     {XK_Super_R, 0x5C},      {XK_Delete, 0x2E},
};

}  // namespace

unsigned VirtualKeyOfKeysym(unsigned long keysym) {
    // Lower case folds onto the upper-case code: XK_b gives 'B', 0x42.
    if (keysym >= XK_a && keysym <= XK_z) return static_cast<unsigned>(keysym - XK_a + 'A');
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<unsigned>(keysym);
    if (keysym >= XK_0 && keysym <= XK_9) return static_cast<unsigned>(keysym);
    // F1 is 0x70 and the rest follow in step, so F5 gives 0x74 and F24 gives 0x87.
    if (keysym >= XK_F1 && keysym <= XK_F24) return static_cast<unsigned>(keysym - XK_F1 + 0x70);
    const auto found =
        std::find_if(std::begin(kKeys), std::end(kKeys), [&](const KeyPair& pair) { return pair.keysym == keysym; });
    // Shifted symbols such as XK_exclam have no entry and end here as 0.
    return found == std::end(kKeys) ? 0 : found->virtualKey;
}

}  // namespace driftglow::display
