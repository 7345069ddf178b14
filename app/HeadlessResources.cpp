// The game window's resources for the headless build: what res/Vorela.rc gives the Windows program
// (window template, menu bar, string, icon, file version), as the headless back end reads them.
// Keep the two in step; a test compares them.
#include "Headless.h"
#include "resource.h"

namespace {

// The template's dialog units in pixels, as the dialog manager converts them at the dialog base
// units of 8-point MS Sans Serif (6 by 13 pixels): x * 6 / 4 and y * 13 / 8, each rounded to the
// nearest pixel (MulDiv). A control's x, y, width and height are rounded each on its own, so its
// right edge is the rounded x plus the rounded width.
constexpr int PixelsX(int units) {
    return (2 * units * 6 + 4) / 8;
}
constexpr int PixelsY(int units) {
    return (2 * units * 13 + 8) / 16;
}
CRect Control(int x, int y, int width, int height) {
    return CRect(PixelsX(x), PixelsY(y), PixelsX(x) + PixelsX(width), PixelsY(y) + PixelsY(height));
}

} // namespace

const headless::ResourceSet& headless::ModuleResources() {
    static const ResourceSet resources{
        "Vorela",
        VORELA_VERSION_TEXT,
        {IDR_MAINFRAME},
        {{IDS_ABOUTBOX, "&About Vorela..."}},
        {{IDR_MENU,
          {
              {"&Iniciar",
               0,
               false,
               {{"&Jogador", ID_JOGADOR, false, {}}, {"&Computador", ID_COMPUTADOR, false, {}}}},
              {"&N\xEDvel",
               0,
               false,
               {{"F\xE1"
                 "cil",
                 ID_FACIL,
                 true,
                 {}},
                {"M\xE9"
                 "dio",
                 ID_MEDIO,
                 false,
                 {}},
                {"Dif\xED"
                 "cil",
                 ID_DIFICIL,
                 false,
                 {}}}},
              {"&Estrat\xE9gia",
               0,
               false,
               {{"&Posicional", ID_POSICIONAL, true, {}},
                {"&Mobilidade", ID_MOBILIDADE, false, {}}}},
              {"&Cr\xE9"
               "ditos",
               0,
               false,
               {{"Cr\xE9"
                 "ditos",
                 ID_CREDITOS,
                 false,
                 {}}}},
              {"&Sair", 0, false, {{"&Sair", ID_SAIR, false, {}}}},
          }}},
        {{IDD_VORELA_DIALOG,
          "Vorela",
          PixelsX(172),
          PixelsY(175),
          IDR_MENU,
          true,
          {{IDC_BOARD, Control(0, 0, 8, 8)},
           {IDC_PLAYER_SCORE, Control(6, 155, 90, 8)},
           {IDC_CPU_SCORE, Control(6, 167, 95, 8)}}}},
    };
    return resources;
}
