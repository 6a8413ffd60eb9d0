/*
 * Asks the editorconfig library for the properties that apply to one path and turns the known ones
 * into settings of the document. ReadEditorConfig parses first, then walks the name and value
 * pairs, and works out the tab width after the walk because it depends on up to three properties
 * in whatever order they come. Values that make no sense are dropped one by one, while a failed
 * parse gives an error text and no settings.
 */
#include "document/EditorConfig.h"

#include "document/Document.h"

#include <editorconfig/editorconfig.h>

#include <charconv>
#include <cstring>
#include <strings.h>

namespace {

std::optional<int> Number(char const *value)
{
    int number = 0;
    char const *end = value + std::strlen(value);
    auto const [stop, error] = std::from_chars(value, end, number);
    // The whole value must be a number of at least 1: "4" gives 4, while "4px", "0", "tab" and a
    // number too large for an int give nothing.
    if (error != std::errc() || stop != end || number < 1)
        return std::nullopt;
    return number;
}

std::optional<int> Boolean(char const *value)
{
    if (strcasecmp(value, "true") == 0)
        return 1;
    if (strcasecmp(value, "false") == 0)
        return 0;
    return std::nullopt;
}

// Owns the library's handle.
class Handle {
public:
    Handle() : m_handle(editorconfig_handle_init()) {}
    ~Handle() { editorconfig_handle_destroy(m_handle); }
    Handle(Handle const &) = delete;
    Handle &operator=(Handle const &) = delete;
    editorconfig_handle Get() const { return m_handle; }

private:
    editorconfig_handle m_handle;
};

} // namespace

EditorConfigSettings ReadEditorConfig(std::string const &fullPath)
{
    EditorConfigSettings result;
    Handle handle;
    int const status = editorconfig_parse(fullPath.c_str(), handle.Get());
    if (status != 0) {
        char const *file = editorconfig_handle_get_err_file(handle.Get());
        // A positive status is the number of the line that could not be parsed, a negative one an
        // error code with a message of its own.
        result.error = status > 0 ? std::string(file ? file : ".editorconfig") + ": a mistake on line " +
                                        std::to_string(status) + "; its settings were not used"
                                  : std::string("The .editorconfig files could not be read: ") +
                                        editorconfig_get_error_msg(status);
        return result;
    }
    std::optional<bool> spaces;
    std::optional<int> indentSize, tabWidth;
    int const count = editorconfig_handle_get_name_value_count(handle.Get());
    for (int i = 0; i < count; ++i) {
        char const *name = nullptr;
        char const *value = nullptr;
        // The two pointers belong to the handle, so what is kept of them is converted before the
        // handle goes.
        editorconfig_handle_get_name_value(handle.Get(), i, &name, &value);
        if (!name || !value)
            continue;
        std::string_view const key(name);
        if (key == "indent_style" && (strcasecmp(value, "space") == 0 || strcasecmp(value, "tab") == 0))
            spaces = strcasecmp(value, "space") == 0;
        else if (key == "indent_size")
            indentSize = Number(value);
        else if (key == "tab_width")
            tabWidth = Number(value);
        else if (key == "trim_trailing_whitespace" && Boolean(value))
            result.settings["RemoveTrailingSpaceOnSave"] = *Boolean(value);
        else if (key == "insert_final_newline" && Boolean(value))
            result.settings["InsertFinalNewlineOnSave"] = *Boolean(value);
        else if (key == "end_of_line" && strcasecmp(value, "lf") == 0)
            result.lineEnding = Document::kLineEndingUnix;
        else if (key == "end_of_line" && strcasecmp(value, "crlf") == 0)
            result.lineEnding = Document::kLineEndingDos;
    }
    if (spaces)
        result.settings["TabsAsSpaces"] = *spaces ? 1 : 0;
    // With tabs, an indent_size of 2 and a tab_width of 8 give 8; with spaces, or no valid style,
    // they give 2. If the preferred one is absent or not a number, the other stands in.
    std::optional<int> const width = spaces.value_or(true) ? (indentSize ? indentSize : tabWidth)
                                                           : (tabWidth ? tabWidth : indentSize);
    if (width)
        result.settings["TabSize"] = std::min(*width, 16);
    return result;
}
