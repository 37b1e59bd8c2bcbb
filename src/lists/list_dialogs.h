// SPDX-License-Identifier: Apache-2.0
// The eight printer and server dialogs (105 to 112), run by WinDlgBox with
// the main client window as owner and creation parameter. Each ends with 1
// after its action and with 0 otherwise.
#pragma once

#include "pm/pm.h"

MRESULT SELPRTERMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT PRTERADDMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT PRTERDELMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT PRTCHANGMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);

MRESULT SELSERVMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT ADDSERVMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT DELSERVMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
MRESULT CHNGSERVMSGPROC(HWND hwnd, ULONG message, MPARAM mp1, MPARAM mp2);
