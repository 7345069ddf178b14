// A text string in UTF-8, with the few operations the game window uses: formatting with
// printf-style arguments, loading from the string table and emptiness. The window layer converts
// it to and from UTF-16 where it calls the system, so the texts read the same under every system
// code page.
#pragma once

#include "WinTypes.h"

#include <string>

class CString {
public:
    CString() = default;
    CString(LPCSTR text) : m_text(text ? text : "") {}

    // Formats the text as printf does; the previous text is replaced.
    void Format(LPCSTR format, ...);

    // Loads string `id` of the program's string table; FALSE (and an empty text) when it is absent.
    BOOL LoadString(UINT id);

    BOOL IsEmpty() const { return m_text.empty(); }
    int GetLength() const { return static_cast<int>(m_text.size()); }
    void Empty() { m_text.clear(); }

    operator LPCSTR() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }

    CString& operator=(LPCSTR text) {
        m_text = text ? text : "";
        return *this;
    }
    CString& operator+=(LPCSTR text) {
        m_text += text ? text : "";
        return *this;
    }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, LPCSTR b) { return a.m_text == (b ? b : ""); }
    friend bool operator!=(const CString& a, LPCSTR b) { return !(a == b); }

private:
    std::string m_text;
};
