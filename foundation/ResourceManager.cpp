/*
 * Loads BMP images by name, keeps them in a map and draws them onto the back buffer. LoadImages
 * and GetImage share Load and the map but treat failure differently: the first stops and hands the
 * message to its caller, the second stores a placeholder. CreateStartupResourceManager turns a
 * failure of Create or LoadImages into a fatal assertion. Nothing here removes an entry from the
 * map, so a pointer from GetImage stays valid as long as the manager lives.
 */
#include "foundation/ResourceManager.h"

#include "foundation/BmpLoader.h"
#include "foundation/Diagnostics.h"

#include <strings.h>
#include <sys/stat.h>

char const *const kBookmarkImage = "data/icons/bookmark.bmp";
char const *const kBreakpointImage = "data/icons/breakpoint.bmp";
char const *const kCurrentLineImage = "data/icons/yellow_arrow.bmp";
char const *const kCloseIcon = "data/icons/close_16x16.bmp";
char const *const kHideIcon = "data/icons/hide_16x16.bmp";
char const *const kWindowIcon = "data/icons/codeplinket.bmp";

namespace {

constexpr char kDataPrefix[] = "data/";
constexpr int kPlaceholderSize = 16;

} // namespace

std::vector<char const *> const &GetStartupImageNames()
{
    static std::vector<char const *> const names = {kBookmarkImage, kBreakpointImage,
                                                    kCurrentLineImage, kCloseIcon,
                                                    kHideIcon, kWindowIcon};
    return names;
}

// Without a back buffer the call draws nothing.
void Image::Draw(int x, int y) const
{
    if (Bitmap *backBuffer = GetBackBuffer())
        Blit(*backBuffer, x, y, *m_bitmap);
}

// Spellings that differ only in case share one entry, and the first one asked for supplies the
// file path that is opened.
bool ResourceManager::NoCaseLess::operator()(std::string const &a, std::string const &b) const
{
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

std::unique_ptr<ResourceManager> ResourceManager::Create(std::string const &dataDirectory,
                                                         std::string &error)
{
    struct stat info;
    if (dataDirectory.empty() || stat(dataDirectory.c_str(), &info) != 0 ||
        !S_ISDIR(info.st_mode)) {
        error = FormatString("ResourceManager: data path '%s' does not exist",
                             dataDirectory.c_str());
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ResourceManager>(new ResourceManager(dataDirectory));
}

// sizeof counts the terminating zero, hence the "- 1" that leaves the five characters of "data/".
// With the data directory "/opt/art", "data/icons/hide_16x16.bmp" becomes
// "/opt/art/icons/hide_16x16.bmp"; a name without the prefix is appended whole.
std::string ResourceManager::FilePathOf(std::string const &name) const
{
    if (strncasecmp(name.c_str(), kDataPrefix, sizeof kDataPrefix - 1) == 0)
        return m_dataDirectory + "/" + name.substr(sizeof kDataPrefix - 1);
    return m_dataDirectory + "/" + name;
}

std::unique_ptr<Image> ResourceManager::Load(std::string const &name, std::string &error) const
{
    std::string const path = FilePathOf(name);
    std::string reason;
    std::unique_ptr<Bitmap> bitmap = LoadBmp(path, &reason);
    if (!bitmap) {
        error = FormatString("Couldn't load BMP '%s'\n%s", path.c_str(), reason.c_str());
        return nullptr;
    }
    MakeMagentaTransparent(*bitmap);
    return std::make_unique<Image>(std::move(bitmap));
}

bool ResourceManager::LoadImages(std::vector<char const *> const &names, std::string &error)
{
    for (char const *name : names) {
        // A name already held is not loaded again, so repeated names cost one lookup. Images
        // loaded before a failure stay in the map.
        if (m_images.count(name))
            continue;
        std::unique_ptr<Image> image = Load(name, error);
        if (!image)
            return false;
        m_images.emplace(name, std::move(image));
    }
    return true;
}

Image const *ResourceManager::GetImage(std::string const &name)
{
    auto const found = m_images.find(name);
    if (found != m_images.end())
        return found->second.get();
    std::string error;
    std::unique_ptr<Image> image = Load(name, error);
    if (!image) {
        ReleaseWarning(false, "%s", error.c_str());
        image = std::make_unique<Image>(MakePlaceholder());
    }
    // Kept under the name either way, so a broken image warns once, not every frame.
    return m_images.emplace(name, std::move(image)).first->second.get();
}

std::unique_ptr<Bitmap> ResourceManager::MakePlaceholder()
{
    auto bitmap = std::make_unique<Bitmap>(kPlaceholderSize, kPlaceholderSize);
    bitmap->Clear(MakePixel(220, 0, 0));
    Pixel const white = MakePixel(255, 255, 255);
    // Each row gets one pixel of both diagonals: row 2 has them at x = 2 and x = 16 - 1 - 2 = 13.
    // Starting at 2 and stopping after 13 leaves a red margin of two pixels.
    for (int i = 2; i < kPlaceholderSize - 2; ++i) {
        bitmap->PutPixel(i, i, white);
        bitmap->PutPixel(kPlaceholderSize - 1 - i, i, white);
    }
    return bitmap;
}

std::unique_ptr<ResourceManager> CreateStartupResourceManager(std::string const &dataDirectory)
{
    std::string error;
    std::unique_ptr<ResourceManager> manager = ResourceManager::Create(dataDirectory, error);
    ReleaseAssert(manager != nullptr, "%s", error.c_str());
    bool const loaded = manager->LoadImages(GetStartupImageNames(), error);
    ReleaseAssert(loaded, "%s", error.c_str());
    return manager;
}
