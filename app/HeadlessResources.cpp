// The game window's resources for the headless build: what res/Vorela.rc gives the Windows program
// (window template, menu bar, string, icon, file version), as the headless back end reads them.
// Texts are UTF-8, as the layer takes them. Keep the two in step; a test compares them.
#include "Headless.h"
#include "resource.h"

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
               {{"&Jogador", ID_JOGADOR, false, {}},
                {"&Computador", ID_COMPUTADOR, false, {}},
                {nullptr, 0, false, {}},
                {"D&ica\tH", ID_DICA, false, {}},
                {"&Desfazer jogada\tCtrl+Z", ID_DESFAZER, false, {}},
                {"&Refazer jogada\tCtrl+Y", ID_REFAZER, false, {}}}},
              {"&Nível",
               0,
               false,
               {{"Fácil", ID_FACIL, true, {}},
                {"Médio", ID_MEDIO, false, {}},
                {"Difícil", ID_DIFICIL, false, {}},
                {nullptr, 0, false, {}},
                {"&Mestre", ID_MESTRE, false, {}}}},
              {"&Estratégia",
               0,
               false,
               {{"&Posicional", ID_POSICIONAL, true, {}},
                {"&Mobilidade", ID_MOBILIDADE, false, {}}}},
              {"&Créditos", 0, false, {{"Créditos", ID_CREDITOS, false, {}}}},
              {"&Sair", 0, false, {{"&Sair", ID_SAIR, false, {}}}},
          }}},
        {{IDD_VORELA_DIALOG,
          "Vorela",
          172,
          175,
          IDR_MENU,
          true,
          {{IDC_BOARD, 0, 0, 8, 8},
           {IDC_PLAYER_SCORE, 6, 155, 90, 8},
           {IDC_CPU_SCORE, 6, 167, 95, 8}}}},
    };
    return resources;
}
