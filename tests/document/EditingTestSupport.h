// Helpers for the editing tests: documents written as text with markers, settings for
// the document's language, and commands run by name.
//
// Marked text: lines separated by "\n"; "|" is the cursor and "^" the selection's anchor.
// When shown, a position in virtual space (column mode) is padded with "~".
#pragma once

#include "commands/CommandReceiver.h"
#include "document/Document.h"
#include "document/DocumentCommands.h"
#include "document/DocumentEditing.h"
#include "document/DocumentServices.h"
#include "foundation/Service.h"
#include "foundation/TextCells.h"
#include "settings/DefaultSettings.h"
#include "settings/PrefsManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// Fills an empty document with the marked text, without undo history.
inline void SetMarkedText(Document &doc, std::string const &marked)
{
    int x = 0, y = 0;
    int cursorX = 0, cursorY = 0, anchorX = -1, anchorY = -1;
    for (char c : marked) {
        if (c == '|') {
            cursorX = x;
            cursorY = y;
        } else if (c == '^') {
            anchorX = x;
            anchorY = y;
        } else {
            doc.InsertNoUndo(x, y, c);
            if (c == '\n') {
                x = 0;
                ++y;
            } else {
                ++x;
            }
        }
    }
    if (anchorY >= 0) {
        doc.SetCursor(anchorX, anchorY, false);
        doc.SetCursor(cursorX, cursorY, true);
    } else {
        doc.SetCursor(cursorX, cursorY, false);
    }
    doc.m_desiredColumn = -1;
}

// The text with the cursor and (while selecting) the anchor marked.
inline std::string MarkedText(Document const &doc)
{
    std::string out;
    for (int y = 0; y < doc.LineCount(); ++y) {
        std::string line(doc.GetLine(y));
        struct Mark {
            int x;
            char c;
        };
        Mark marks[2] = {{-1, 0}, {-1, 0}};
        if (doc.m_cursorY == y)
            marks[0] = {doc.m_cursorX, '|'};
        if (doc.m_selecting && doc.m_anchorY == y)
            marks[1] = {doc.m_anchorX, '^'};
        // The rightmost mark goes in first, so the other keeps its index.
        if (marks[1].x > marks[0].x)
            std::swap(marks[0], marks[1]);
        for (Mark const &mark : marks) {
            if (mark.x < 0)
                continue;
            if (mark.x > static_cast<int>(line.size()))
                line.resize(static_cast<size_t>(mark.x), '~');
            line.insert(static_cast<size_t>(mark.x), 1, mark.c);
        }
        if (y > 0)
            out += '\n';
        out += line;
    }
    return out;
}

inline std::string PlainText(std::string marked)
{
    std::erase(marked, '|');
    std::erase(marked, '^');
    return marked;
}

inline std::string TextOf(Document const &doc)
{
    std::string out;
    for (int y = 0; y < doc.LineCount(); ++y) {
        if (y > 0)
            out += '\n';
        out += doc.GetLine(y);
    }
    return out;
}

// "Type" types every character of the argument (the view's typed characters); anything
// else is a document command, which must be known.
inline void RunCommand(Document &doc, std::string const &command, std::string const &argument)
{
    if (command == "Type") {
        // A character at a time, as the view hands typed text over.
        for (size_t i = 0; i < argument.size();) {
            size_t const next = TextCells::NextCharStart(argument, i);
            InsertChar(doc, std::string_view(argument).substr(i, next - i));
            i = next;
        }
        return;
    }
    CommandValue const result = HandleDocumentCommand(doc, command.c_str(), argument.empty() ? nullptr : argument.c_str());
    ASSERT_FALSE(result.IsNone()) << command;
}

// Settings the documents read, installed as the settings service for one test: the
// program's defaults with these values over them.
class ScopedDocumentSettings {
public:
    explicit ScopedDocumentSettings(std::map<std::string, int> const &values = {})
    {
        RegisterDefaultSettings(m_prefs);
        for (auto const &[name, value] : values)
            Set(name, value);
    }
    ScopedDocumentSettings(ScopedDocumentSettings const &) = delete;
    ScopedDocumentSettings &operator=(ScopedDocumentSettings const &) = delete;

    void Set(std::string const &name, int value) { m_prefs.SetInt(name.c_str(), value); }

private:
    PrefsManager m_prefs;
    ScopedService<PrefsManager> m_installed{m_prefs};
};

// One row of an editing table: the marked text before, a command (or several separated
// by commas) and its argument, the marked text after. A compound row also checks that one "Undo" restores the text.
struct EditRow {
    char const *before;
    char const *command;
    char const *argument;
    char const *after;
};

inline std::ostream &operator<<(std::ostream &out, EditRow const &row)
{
    return out << row.command << "(" << row.argument << ") on \"" << row.before << "\"";
}

// Runs the row on a fresh document and checks the result (and, with undoInOneStep, that
// a single "Undo" brings the starting text back).
inline void CheckRow(EditRow const &row, bool columnMode = false, bool undoInOneStep = false,
                     HighlighterLanguage *language = nullptr)
{
    Document doc;
    doc.m_columnMode = columnMode;
    doc.SetLanguage(language);
    SetMarkedText(doc, row.before);
    // "A,B" runs the commands one after the other, each with the argument.
    std::string const commands = row.command;
    for (size_t start = 0, comma = 0; start <= commands.size(); start = comma + 1) {
        comma = commands.find(',', start);
        if (comma == std::string::npos)
            comma = commands.size();
        RunCommand(doc, commands.substr(start, comma - start), row.argument);
    }
    EXPECT_EQ(MarkedText(doc), row.after) << row;
    if (undoInOneStep) {
        RunCommand(doc, "Undo", "");
        EXPECT_EQ(TextOf(doc), PlainText(row.before)) << "undo of " << row;
    }
}
