// artgen: draws every picture and font of the game into a content tree.
//   artgen --out DIR --gui content/gui_pictures.txt --fonts /usr/share/fonts/truetype
//          [--sheet contact_sheet.png] [--icons DIR --icon-name NAME] [--stamp FILE]
// The jobs share nothing but the output folder, so they run on all cores; every job seeds its
// own random numbers, so the bytes written never depend on the thread that drew them.
// jpeglib.h uses size_t and FILE without declaring them.
// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "art.h"
#include "tests/content/manifest.h"

namespace art {
extern std::string gFontDir;
extern std::string gPreviewRoot;
} // namespace art

namespace {

std::vector<uint8_t> readFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Width, height and bits of a written picture; false when it cannot be read.
bool pictureShape(const std::string& path, int& w, int& h, int& bits) {
    std::vector<uint8_t> b = readFile(path);
    if (path.ends_with(".tga")) {
        if (b.size() < 18) return false;
        w = b[12] | (b[13] << 8);
        h = b[14] | (b[15] << 8);
        bits = b[16];
        return b.size() == 18 + size_t(w) * h * bits / 8;
    }
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_decompress(&cinfo);
    if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_mem_src(&cinfo, b.data(), b.size());
    jpeg_read_header(&cinfo, TRUE);
    w = int(cinfo.image_width);
    h = int(cinfo.image_height);
    bits = 8 * cinfo.num_components;
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Every manifest picture must exist with the shape the game's code expects.
int checkManifest(const std::string& root) {
    int bad = 0;
    for (const content::PictureSpec& p : content::pictureManifest()) {
        int w = 0, h = 0, bits = 0;
        std::string real = art::realPath(root, p.path);
        bool ok = pictureShape(real, w, h, bits);
        int wantBits = (p.format == content::PictureFormat::Tga32) ? 32 : 24;
        if (ok && p.width && w != p.width) ok = false;
        if (ok && p.frameHeight && h != p.frameHeight * p.frames) ok = false;
        if (ok && bits != wantBits) ok = false;
        if (ok && p.format == content::PictureFormat::JpegAlpha)
            ok = pictureShape(art::realPath(root, content::companionAlphaPath(p.path)), w, h, bits);
        if (!ok) {
            std::fprintf(stderr, "artgen: %s is missing or has the wrong shape (%dx%d, %d bits)\n",
                         p.path.c_str(), w, h, bits);
            ++bad;
        }
    }
    return bad;
}

} // namespace

// Development aid: artgen --crop in.png x y w h scale out.png (a magnified part of a sheet).
int cropPng(char** a) {
    cairo_surface_t* in = cairo_image_surface_create_from_png(a[2]);
    int x = std::atoi(a[3]), y = std::atoi(a[4]), w = std::atoi(a[5]), h = std::atoi(a[6]);
    double k = std::atof(a[7]);
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, int(w * k), int(h * k));
    cairo_t* cr = cairo_create(out);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, in, -x, -y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(out, a[8]);
    cairo_surface_destroy(out);
    cairo_surface_destroy(in);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 9 && std::strcmp(argv[1], "--crop") == 0) return cropPng(argv);
    std::string out, gui, sheet, stamp, icons, iconName;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string key = argv[i];
        if (key == "--out")
            out = argv[i + 1];
        else if (key == "--gui")
            gui = argv[i + 1];
        else if (key == "--fonts")
            art::gFontDir = argv[i + 1];
        else if (key == "--sheet")
            sheet = argv[i + 1];
        else if (key == "--stamp")
            stamp = argv[i + 1];
        else if (key == "--icons")
            icons = argv[i + 1];
        else if (key == "--icon-name")
            iconName = argv[i + 1];
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: artgen --out DIR [--gui LIST] [--fonts DIR] [--sheet PNG] "
                             "[--icons DIR --icon-name NAME] [--stamp FILE]\n");
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    std::vector<art::Job> jobs;
    art::addGiftJobs(jobs);
    art::addBoardJobs(jobs);
    art::addFxJobs(jobs);
    art::addFontJobs(jobs);
    art::addSceneJobs(jobs);
    art::addGuiJobs(jobs, gui);
    art::addIconJobs(jobs);

    art::Output output{out};
    art::gPreviewRoot = out;
    std::atomic<size_t> nextJob{0};
    auto worker = [&] {
        for (size_t i; (i = nextJob++) < jobs.size();) jobs[i].run(output);
    };
    unsigned threads = std::max(1u, std::min(4u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(worker);
    worker();
    for (auto& t : pool) t.join();

    int bad = checkManifest(out);
    if (!icons.empty() && !art::writeDesktopIcons(icons, iconName.empty() ? "giftfall" : iconName)) {
        std::fprintf(stderr, "artgen: cannot write the desktop icons into %s\n", icons.c_str());
        ++bad;
    }
    if (!sheet.empty())
        art::writeContactSheet(sheet);
    else
        for (art::SheetEntry& e : art::takeSheetEntries()) cairo_surface_destroy(e.surface);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("artgen: %zu jobs in %.1f s\n", jobs.size(), seconds);
    if (bad) return 1;
    if (!stamp.empty()) std::ofstream(stamp) << "pictures generated\n";
    return 0;
}
