// The headless resources against the resource script of the Windows program: the same menu bar
// (texts, ids, check marks at start), string, icon, window template and file version, so the
// native tests see the window the program shows.
#include "Headless.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of a resource-script string in UTF-8: an octal escape is a Windows-1252 byte, and the
// script has only those of Latin-1 (U+00A0 to U+00FF), which are two bytes in UTF-8; "\t" is the
// tab before a menu item's key.
std::string Unescape(const std::string& quoted) {
    std::string text;
    for (size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == '\\' && i + 1 < quoted.size() && quoted[i + 1] == 't') {
            text += '\t';
            ++i;
        } else if (quoted[i] == '\\' && i + 3 < quoted.size() + 1 && quoted[i + 1] >= '0' &&
                   quoted[i + 1] <= '7') {
            const int code = std::stoi(quoted.substr(i + 1, 3), nullptr, 8);
            EXPECT_GE(code, 0xA0) << "an escape outside Latin-1 in " << quoted;
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
            i += 3;
        } else {
            text += quoted[i];
        }
    }
    return text;
}

class ResourceScript : public ::testing::Test {
protected:
    void SetUp() override {
        script = ReadFile(VORELA_SOURCE_DIR "/res/Vorela.rc");
        ASSERT_FALSE(script.empty()) << "res/Vorela.rc is missing or empty";
        const std::string header = ReadFile(VORELA_SOURCE_DIR "/app/resource.h");
        const std::regex define(R"(#define\s+(\w+)\s+(0x[0-9A-Fa-f]+|\d+))");
        for (std::sregex_iterator it(header.begin(), header.end(), define), end; it != end; ++it)
            ids[(*it)[1]] = static_cast<UINT>(std::stoul((*it)[2], nullptr, 0));
        // The system's own button ids, which the templates' buttons take.
        ids["IDOK"] = IDOK;
        ids["IDCANCEL"] = IDCANCEL;
    }

    UINT Id(const std::string& name) {
        EXPECT_TRUE(ids.count(name)) << name << " is not in resource.h";
        return ids[name];
    }

    std::string script;
    std::map<std::string, UINT> ids;
    const headless::ResourceSet& resources = headless::ModuleResources();
};

TEST_F(ResourceScript, MenuBarMatches) {
    // POPUP "text" opens a drop-down menu; MENUITEM "text", ID[, CHECKED] is one of its items, and
    // MENUITEM SEPARATOR a line between them (no text, id 0).
    std::vector<headless::MenuItemTemplate> fromScript;
    std::vector<std::string> texts;
    const std::regex line(
        R"re((POPUP|MENUITEM)\s+(?:"([^"]*)"(?:\s*,\s*(\w+))?(\s*,\s*CHECKED)?|(SEPARATOR)))re");
    for (std::sregex_iterator it(script.begin(), script.end(), line), end; it != end; ++it) {
        const std::string text = Unescape((*it)[2]);
        if ((*it)[1] == "POPUP") {
            fromScript.push_back({nullptr, 0, false, {}});
            texts.push_back(text);
        } else if ((*it)[5].matched) {
            ASSERT_FALSE(fromScript.empty());
            fromScript.back().popup.push_back({nullptr, 0, false, {}});
            texts.push_back("(separator)");
        } else {
            ASSERT_FALSE(fromScript.empty());
            fromScript.back().popup.push_back({nullptr, Id((*it)[3]), (*it)[4].matched, {}});
            texts.push_back(text);
        }
    }

    const headless::MenuTemplate* menu = nullptr;
    for (const auto& candidate : resources.menus)
        if (candidate.id == Id("IDR_MENU"))
            menu = &candidate;
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->items.size(), fromScript.size());
    size_t t = 0;
    for (size_t p = 0; p < fromScript.size(); ++p) {
        const auto& popup = menu->items[p];
        EXPECT_EQ(popup.text, texts[t++]) << "drop-down menu " << p;
        ASSERT_EQ(popup.popup.size(), fromScript[p].popup.size()) << "drop-down menu " << p;
        for (size_t i = 0; i < popup.popup.size(); ++i) {
            SCOPED_TRACE(texts[t]);
            const char* text = popup.popup[i].text;
            EXPECT_EQ(text ? text : "(separator)", texts[t++]);
            EXPECT_EQ(popup.popup[i].id, fromScript[p].popup[i].id);
            EXPECT_EQ(popup.popup[i].checked, fromScript[p].popup[i].checked);
        }
    }
}

TEST_F(ResourceScript, StringIconVersionAndTemplateMatch) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(script, m, std::regex(R"re(IDS_ABOUTBOX\s+"([^"]*)")re")));
    ASSERT_EQ(resources.strings.size(), 1u);
    EXPECT_EQ(resources.strings[0].id, Id("IDS_ABOUTBOX"));
    EXPECT_EQ(resources.strings[0].text, Unescape(m[1]));

    ASSERT_TRUE(std::regex_search(script, m, std::regex(R"((\w+)\s+ICON\b)")));
    EXPECT_EQ(resources.icons, std::vector<UINT>{Id(m[1])});

    // The version block's numbers are a macro of the generated Version.h (the project's version).
    ASSERT_TRUE(std::regex_search(script, m, std::regex(R"(FILEVERSION\s+(\w+))")));
    const std::string versionHeader = ReadFile(VORELA_VERSION_HEADER);
    std::smatch n;
    ASSERT_TRUE(std::regex_search(
        versionHeader, n,
        std::regex("#define\\s+" + m[1].str() + R"(\s+(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+))")))
        << m[1] << " is not defined in Version.h";
    EXPECT_EQ(resources.fileVersion, std::string(n[1]) + "." + std::string(n[2]) + "." +
                                         std::string(n[3]) + "." + std::string(n[4]));

    // The templates in dialog units, as the script gives them, in its order; the headless back
    // end turns them into pixels at the dialog font's base units, as the dialog manager does.
    const std::regex block(
        R"((\w+)\s+DIALOGEX\s+\d+\s*,\s*\d+\s*,\s*(\d+)\s*,\s*(\d+)([\s\S]*?)\nEND)");
    // A control: its statement, its text, its id, the progress bar's class, then x, y, width and
    // height (a list box has no text; a CONTROL names its class and style before its place).
    const std::regex control(
        R"re((LTEXT|PUSHBUTTON|DEFPUSHBUTTON|CONTROL|LISTBOX)\s+(?:"([^"]*)"\s*,\s*)?(\w+)\s*,)re"
        R"re((?:\s*"(\w+)"\s*,\s*[\w|\s]+,)?\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+)\s*,\s*(\d+))re");
    size_t d = 0;
    for (std::sregex_iterator it(script.begin(), script.end(), block), end; it != end; ++it, ++d) {
        const std::smatch& b = *it;
        ASSERT_LT(d, resources.dialogs.size()) << b[1];
        SCOPED_TRACE(b[1].str());
        const headless::DialogTemplate& dialog = resources.dialogs[d];
        EXPECT_EQ(dialog.id, Id(b[1]));
        EXPECT_EQ(dialog.width, std::stoi(b[2]));
        EXPECT_EQ(dialog.height, std::stoi(b[3]));
        const std::string body = b[4];
        ASSERT_TRUE(std::regex_search(body, m, std::regex(R"re(CAPTION\s+"([^"]*)")re")));
        EXPECT_EQ(dialog.caption, Unescape(m[1]));
        const bool hasMenu = std::regex_search(body, m, std::regex(R"(\bMENU\s+(\w+))"));
        EXPECT_EQ(dialog.menuId, hasMenu ? Id(m[1]) : 0u);
        EXPECT_EQ(dialog.systemMenu, body.find("WS_SYSMENU") != std::string::npos);

        size_t i = 0;
        for (std::sregex_iterator c(body.begin(), body.end(), control); c != end; ++c, ++i) {
            const std::smatch& k = *c;
            ASSERT_LT(i, dialog.controls.size());
            SCOPED_TRACE(k[3].str());
            const headless::ControlTemplate& t = dialog.controls[i];
            const std::string statement = k[1];
            const std::string kind =
                statement == "LTEXT"     ? "STATIC"
                : statement == "LISTBOX" ? "LISTBOX"
                : statement == "CONTROL"
                    ? (k[4] == "msctls_progress32" ? "PROGRESS" : "CONTROL " + k[4].str())
                    : "BUTTON";
            EXPECT_EQ(t.kind, kind);
            EXPECT_EQ(t.text, Unescape(k[2]));
            EXPECT_EQ(t.id, static_cast<int>(Id(k[3])));
            EXPECT_EQ((std::vector<int>{t.x, t.y, t.width, t.height}),
                      (std::vector<int>{std::stoi(k[5]), std::stoi(k[6]), std::stoi(k[7]),
                                        std::stoi(k[8])}));
        }
        EXPECT_EQ(i, dialog.controls.size());
    }
    EXPECT_EQ(d, resources.dialogs.size());
}

} // namespace
