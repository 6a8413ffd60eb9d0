// Images from the data directory, loaded once by name and kept for the rest of the run.
// Pure magenta pixels in them are transparent.
//
// Start-up creates the manager with CreateStartupResourceManager (after the settings, before
// the window) and installs it as Service<ResourceManager>: it checks the data directory and loads every image the editor is known to need, so that a
// missing or broken icon stops the editor when it starts, before any work is open. An
// image first asked for later that cannot be loaded is replaced by a visible placeholder
// and a warning; the editor goes on.
#pragma once

#include "foundation/Bitmap.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Names of the images the editor itself uses. Names are relative to the directory that
// contains the data directory, so they begin with "data/".
extern char const *const kBookmarkImage;     // gutter mark of a bookmarked line
extern char const *const kBreakpointImage;   // gutter mark of a breakpoint
extern char const *const kCurrentLineImage;  // the debugger's current line
extern char const *const kCloseIcon;         // 16 x 16 close gadget
extern char const *const kHideIcon;          // 16 x 16 hide gadget
extern char const *const kWindowIcon;        // the window's icon, 32 x 32
// All of the above: loaded at start-up.
std::vector<char const *> const &GetStartupImageNames();

class Image {
public:
    explicit Image(std::unique_ptr<Bitmap> bitmap) : m_bitmap(std::move(bitmap)) {}

    Bitmap const &GetBitmap() const { return *m_bitmap; }
    int Width() const { return m_bitmap->Width(); }
    int Height() const { return m_bitmap->Height(); }
    // Blits the image onto the back buffer with its top-left corner at (x, y).
    void Draw(int x, int y) const;

private:
    std::unique_ptr<Bitmap> m_bitmap;
};

class ResourceManager {
public:
    // dataDirectory: the data directory itself . Returns nullptr, with
    // the message in error, when it does not exist.
    static std::unique_ptr<ResourceManager> Create(std::string const &dataDirectory,
                                                   std::string &error);

    // Loads and keeps each image. Returns false with the message for the first one that
    // cannot be loaded.
    bool LoadImages(std::vector<char const *> const &names, std::string &error);

    // The image of that name, loaded on first use; names compare without regard to case.
    // Never nullptr: an image that cannot be loaded becomes a placeholder (with a warning).
    Image const *GetImage(std::string const &name);

    // The file a name refers to: the data directory's own path for a name that begins
    // with "data/", so that a data directory of any name (CODEPLINKET_DATA) works.
    std::string FilePathOf(std::string const &name) const;

    // The image drawn in place of one that failed to load: red with a white cross.
    static std::unique_ptr<Bitmap> MakePlaceholder();

private:
    explicit ResourceManager(std::string dataDirectory) : m_dataDirectory(std::move(dataDirectory)) {}
    // Loads a BMP and makes its magenta transparent; nullptr with the reason on failure.
    std::unique_ptr<Image> Load(std::string const &name, std::string &error) const;

    struct NoCaseLess {
        bool operator()(std::string const &a, std::string const &b) const;
    };

    std::string m_dataDirectory;
    std::map<std::string, std::unique_ptr<Image>, NoCaseLess> m_images;
};

// The program's manager on its data directory with the start-up images loaded (fatal when
// the directory or a start-up image is missing). Installed as Service<ResourceManager>.
std::unique_ptr<ResourceManager> CreateStartupResourceManager(std::string const &dataDirectory);
