// Resource and command identifiers of the game window, shared by the resource script and the code.
#pragma once

// The version block's numbers and texts (generated from the project's version)
#include "Version.h"

// Strings
#define IDS_ABOUTBOX 101

// Window templates: the game, the review's progress, its list of mistakes, a second try's verdict
#define IDD_VORELA_DIALOG 102
#define IDD_ANALISANDO 103
#define IDD_ANALISE 104
#define IDD_TENTATIVA 105

// Icon and menu bar
#define IDR_MAINFRAME 128
#define IDR_MENU 129

// Controls of the window templates
#define IDC_BOARD 1000
#define IDC_PLAYER_SCORE 1001
#define IDC_CPU_SCORE 1002
#define IDC_PROGRESSO 1003
#define IDC_PROGRESSO_TEXTO 1004
#define IDC_RESUMO 1005
#define IDC_ERROS 1006
#define IDC_VEREDITO 1007

// System-menu command added at start-up (low four bits clear, below the system's own commands)
#define IDM_ABOUTBOX 0x0010

// Menu commands
#define ID_JOGADOR 32771
#define ID_COMPUTADOR 32772
#define ID_FACIL 32773
#define ID_MEDIO 32774
#define ID_DIFICIL 32775
#define ID_POSICIONAL 32777
#define ID_MOBILIDADE 32778
#define ID_SAIR 32780
#define ID_CREDITOS 32781
#define ID_MESTRE 32782
#define ID_DICA 32783
#define ID_DESFAZER 32784
#define ID_REFAZER 32785
#define ID_ANALISE 32786
#define ID_COPIAR 32787
#define ID_COLAR 32788
#define ID_SALVAR 32789
#define ID_ABRIR 32790
#define ID_ULTIMA_JOGADA 32791
