// Resource and command identifiers of the game window, shared by the resource script and the code.
#pragma once

// The version block's numbers and texts (generated from the project's version)
#include "Version.h"

// Strings
#define IDS_ABOUTBOX 101

// Window template
#define IDD_VORELA_DIALOG 102

// Icon and menu bar
#define IDR_MAINFRAME 128
#define IDR_MENU 129

// Controls of the window template
#define IDC_BOARD 1000
#define IDC_PLAYER_SCORE 1001
#define IDC_CPU_SCORE 1002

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
