#pragma once
#include "host/types.h"

// The PC's key codes by name, the one place they are written: a control
// character is its own code, an extended key its BIOS scan code in the high
// byte and 0 in the low one.
namespace Key {

// Control characters.
constexpr KeyCode ctrlA = 0x01;
constexpr KeyCode ctrlB = 0x02;
constexpr KeyCode ctrlC = 0x03;
constexpr KeyCode ctrlD = 0x04;
constexpr KeyCode ctrlE = 0x05;
constexpr KeyCode ctrlF = 0x06;
constexpr KeyCode ctrlG = 0x07;
constexpr KeyCode ctrlJ = 0x0A;
constexpr KeyCode ctrlK = 0x0B;
constexpr KeyCode ctrlL = 0x0C;
constexpr KeyCode ctrlN = 0x0E;
constexpr KeyCode ctrlO = 0x0F;
constexpr KeyCode ctrlP = 0x10;
constexpr KeyCode ctrlQ = 0x11;
constexpr KeyCode ctrlR = 0x12;
constexpr KeyCode ctrlS = 0x13;
constexpr KeyCode ctrlT = 0x14;
constexpr KeyCode ctrlU = 0x15;
constexpr KeyCode ctrlV = 0x16;
constexpr KeyCode ctrlW = 0x17;
constexpr KeyCode ctrlX = 0x18;
constexpr KeyCode ctrlY = 0x19;
constexpr KeyCode ctrlZ = 0x1A;
constexpr KeyCode backspace = 0x08;  // Ctrl-H
constexpr KeyCode tab = 0x09;        // Ctrl-I
constexpr KeyCode enter = 0x0D;      // Ctrl-M
constexpr KeyCode escape = 0x1B;
constexpr KeyCode rubout = 0x7F;  // DEL, the character

// Alt with a letter, by the letter's place on the keyboard.
constexpr KeyCode altA = 0x1E00;
constexpr KeyCode altB = 0x3000;
constexpr KeyCode altC = 0x2E00;
constexpr KeyCode altD = 0x2000;
constexpr KeyCode altE = 0x1200;
constexpr KeyCode altF = 0x2100;
constexpr KeyCode altG = 0x2200;
constexpr KeyCode altH = 0x2300;
constexpr KeyCode altI = 0x1700;
constexpr KeyCode altJ = 0x2400;
constexpr KeyCode altK = 0x2500;
constexpr KeyCode altL = 0x2600;
constexpr KeyCode altM = 0x3200;
constexpr KeyCode altN = 0x3100;
constexpr KeyCode altO = 0x1800;
constexpr KeyCode altP = 0x1900;
constexpr KeyCode altQ = 0x1000;
constexpr KeyCode altR = 0x1300;
constexpr KeyCode altS = 0x1F00;
constexpr KeyCode altT = 0x1400;
constexpr KeyCode altU = 0x1600;
constexpr KeyCode altV = 0x2F00;
constexpr KeyCode altW = 0x1100;
constexpr KeyCode altX = 0x2D00;
constexpr KeyCode altY = 0x1500;
constexpr KeyCode altZ = 0x2C00;

// Alt with a digit of the top row.
constexpr KeyCode alt1 = 0x7800;
constexpr KeyCode alt2 = 0x7900;
constexpr KeyCode alt3 = 0x7A00;
constexpr KeyCode alt4 = 0x7B00;
constexpr KeyCode alt5 = 0x7C00;
constexpr KeyCode alt6 = 0x7D00;
constexpr KeyCode alt7 = 0x7E00;
constexpr KeyCode alt8 = 0x7F00;
constexpr KeyCode alt9 = 0x8000;
constexpr KeyCode alt0 = 0x8100;
constexpr KeyCode altEscape = 0x0100;
constexpr KeyCode altKeypadMinus = 0x4A00;
constexpr KeyCode ctrlPrintScreen = 0x7200;

// Function keys: F1 to F10 in one run, F11 and F12 after the rest.
constexpr KeyCode f1 = 0x3B00;
constexpr KeyCode f2 = 0x3C00;
constexpr KeyCode f3 = 0x3D00;
constexpr KeyCode f4 = 0x3E00;
constexpr KeyCode f5 = 0x3F00;
constexpr KeyCode f6 = 0x4000;
constexpr KeyCode f7 = 0x4100;
constexpr KeyCode f8 = 0x4200;
constexpr KeyCode f9 = 0x4300;
constexpr KeyCode f10 = 0x4400;
constexpr KeyCode f11 = 0x8500;
constexpr KeyCode f12 = 0x8600;
constexpr KeyCode shiftF1 = 0x5400;
constexpr KeyCode shiftF2 = 0x5500;
constexpr KeyCode shiftF3 = 0x5600;
constexpr KeyCode shiftF4 = 0x5700;
constexpr KeyCode shiftF5 = 0x5800;
constexpr KeyCode shiftF6 = 0x5900;
constexpr KeyCode shiftF7 = 0x5A00;
constexpr KeyCode shiftF8 = 0x5B00;
constexpr KeyCode shiftF9 = 0x5C00;
constexpr KeyCode shiftF10 = 0x5D00;
constexpr KeyCode shiftF11 = 0x8700;
constexpr KeyCode shiftF12 = 0x8800;
constexpr KeyCode ctrlF1 = 0x5E00;
constexpr KeyCode ctrlF2 = 0x5F00;
constexpr KeyCode ctrlF3 = 0x6000;
constexpr KeyCode ctrlF4 = 0x6100;
constexpr KeyCode ctrlF5 = 0x6200;
constexpr KeyCode ctrlF6 = 0x6300;
constexpr KeyCode ctrlF7 = 0x6400;
constexpr KeyCode ctrlF8 = 0x6500;
constexpr KeyCode ctrlF9 = 0x6600;
constexpr KeyCode ctrlF10 = 0x6700;
constexpr KeyCode ctrlF11 = 0x8900;
constexpr KeyCode ctrlF12 = 0x8A00;
constexpr KeyCode altF1 = 0x6800;
constexpr KeyCode altF2 = 0x6900;
constexpr KeyCode altF3 = 0x6A00;
constexpr KeyCode altF4 = 0x6B00;
constexpr KeyCode altF5 = 0x6C00;
constexpr KeyCode altF6 = 0x6D00;
constexpr KeyCode altF7 = 0x6E00;
constexpr KeyCode altF8 = 0x6F00;
constexpr KeyCode altF9 = 0x7000;
constexpr KeyCode altF10 = 0x7100;
constexpr KeyCode altF11 = 0x8B00;
constexpr KeyCode altF12 = 0x8C00;

// The cursor and editing keys, plain, with Ctrl and with Alt (Shift gives
// the plain code).
constexpr KeyCode home = 0x4700;
constexpr KeyCode up = 0x4800;
constexpr KeyCode pageUp = 0x4900;
constexpr KeyCode left = 0x4B00;
constexpr KeyCode right = 0x4D00;
constexpr KeyCode end = 0x4F00;
constexpr KeyCode down = 0x5000;
constexpr KeyCode pageDown = 0x5100;
constexpr KeyCode insert = 0x5200;
constexpr KeyCode del = 0x5300;
constexpr KeyCode ctrlHome = 0x7700;
constexpr KeyCode ctrlUp = 0x8D00;
constexpr KeyCode ctrlPageUp = 0x8400;
constexpr KeyCode ctrlLeft = 0x7300;
constexpr KeyCode ctrlRight = 0x7400;
constexpr KeyCode ctrlEnd = 0x7500;
constexpr KeyCode ctrlDown = 0x9100;
constexpr KeyCode ctrlPageDown = 0x7600;
constexpr KeyCode ctrlInsert = 0x9200;
constexpr KeyCode ctrlDel = 0x9300;
constexpr KeyCode altHome = 0x9700;
constexpr KeyCode altUp = 0x9800;
constexpr KeyCode altPageUp = 0x9900;
constexpr KeyCode altLeft = 0x9B00;
constexpr KeyCode altRight = 0x9D00;
constexpr KeyCode altEnd = 0x9F00;
constexpr KeyCode altDown = 0xA000;
constexpr KeyCode altPageDown = 0xA100;
constexpr KeyCode altInsert = 0xA200;
constexpr KeyCode altDel = 0xA300;

// An extended key: the low byte is 0 and the high byte not.
constexpr bool isExtended(KeyCode k) { return k > 0xFF && (k & 0xFF) == 0; }
// Alt-F1 to Alt-F10, the editor's import and macro keys: 0 to 9, else -1.
constexpr int altFunctionIndex(KeyCode k) {
    return isExtended(k) && k >= altF1 && k <= altF10 ? (k - altF1) >> 8 : -1;
}

}  // namespace Key
