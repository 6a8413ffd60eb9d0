/*
 * Shows a file dialog through the desktop portal and turns its answer into a FileDialogResult. The
 * request becomes a GVariant of options, CallPortalRequest carries it out, and the returned URIs
 * become local paths. The outcome depends on both the answer's code and whether a usable path is
 * left.
 */
#include "platform/PortalFileChooser.h"

#include "foundation/Diagnostics.h"
#include "platform/DesktopPortal.h"

#include <gio/gio.h>

namespace {

GVariant *FileChooserParameters(FileDialogRequest const &request, std::string const &title, std::string const &token)
{
    // Only options that apply are added. g_variant_new at the end consumes the builder, so it
    // needs no clearing, and returns a floating reference.
    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
    if (request.kind == FileDialogKind::Open)
        g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(TRUE));
    if (request.kind == FileDialogKind::Folder)
        g_variant_builder_add(&options, "{sv}", "directory", g_variant_new_boolean(TRUE));
    if (request.kind == FileDialogKind::Save && !request.name.empty())
        g_variant_builder_add(&options, "{sv}", "current_name", g_variant_new_string(request.name.c_str()));
    if (!request.folder.empty()) // bytes ending in a zero, as file names are
        g_variant_builder_add(&options, "{sv}", "current_folder", g_variant_new_bytestring(request.folder.c_str()));
    // The window handle stays empty: the dialog then centres on the screen, which every
    // portal back-end accepts.
    return g_variant_new("(ssa{sv})", "", title.c_str(), &options);
}

std::vector<std::string> ChosenPaths(GVariant *results)
{
    std::vector<std::string> paths;
    gchar const **uris = nullptr;
    // "^a&s" allocates only the array; the strings still belong to results. Hence g_free rather
    // than g_strfreev, and the paths are copied before results is released. A missing "uris" entry
    // gives an empty list.
    if (results && g_variant_lookup(results, "uris", "^a&s", &uris)) {
        for (gchar const **uri = uris; *uri; ++uri)
            if (std::string path = PathFromFileUri(*uri); !path.empty())
                paths.push_back(std::move(path));
        g_free(uris);
    }
    return paths;
}

} // namespace

std::string PathFromFileUri(std::string const &uri)
{
    // The result is GLib's allocation, so it is copied and freed here.
    gchar *path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    if (!path)
        return std::string();
    std::string result = path;
    g_free(path);
    return result;
}

FileDialogResult RunPortalFileChooser(FileDialogRequest const &request, std::string const &title,
                                      ProgramCancel *cancel)
{
    // A folder request also uses OpenFile, with the "directory" option making the difference. A
    // null cancel means the call is never cancelled from here.
    PortalAnswer answer = CallPortalRequest(
        "org.freedesktop.portal.FileChooser", request.kind == FileDialogKind::Save ? "SaveFile" : "OpenFile",
        [&](std::string const &token) { return FileChooserParameters(request, title, token); },
        [cancel] { return cancel && cancel->IsCancelled(); });
    FileDialogResult result;
    switch (answer.outcome) {
    case PortalOutcome::NotAvailable:
        result.outcome = FileDialogOutcome::NoDialogProgram;
        break;
    case PortalOutcome::Failed:
        DebugOut("The file-chooser portal failed: %s\n", answer.error.c_str());
        result.outcome = FileDialogOutcome::Failed;
        break;
    case PortalOutcome::Abandoned:
        result.outcome = FileDialogOutcome::Cancelled;
        break;
    case PortalOutcome::Answered:
        result.paths = ChosenPaths(answer.results);
        // Only Open may return several paths; for Save and Folder the first is kept.
        if (request.kind != FileDialogKind::Open && result.paths.size() > 1)
            result.paths.resize(1);
        // Code 0 with a local path is Chosen; code 0 with only an sftp URI leaves no path and is
        // Failed, as is code 2.
        if (answer.code == 1)
            result.outcome = FileDialogOutcome::Cancelled;
        else // chosen, unless it failed or named only places that are not local files
            result.outcome = answer.code == 0 && !result.paths.empty() ? FileDialogOutcome::Chosen
                                                                        : FileDialogOutcome::Failed;
        break;
    }
    if (answer.results)
        g_variant_unref(answer.results);
    return result;
}
