// The readers of the frame's own chunks: header and window size, layers and their effects,
// virtual rectangle, frame effect.

#include <algorithm>

#include "app/CRunFrame.h"
#include "base/CFile.h"

namespace {
// "n <what> in m bytes": a count that the chunk's data cannot hold.
std::string countProblem(int64_t n, const char* what, uint64_t bytes) {
    // For example, "5 layers in 12 bytes"; callers pass the bytes left after the fields already
    // read.
    return std::to_string(n) + " " + what + " in " + std::to_string(bytes) + " bytes";
}
}  // namespace

void CRunFrame::loadHeader(CFile& file) {
    leWidth = file.readAInt();
    leHeight = file.readAInt();
    leBackground = file.readAColor();
    leFlags = file.readAUInt();
    // Kept because applyWindowSize may overwrite leWidth and leHeight, while loadVirtualRect still
    // needs the header's values.
    headerWidth = leWidth;
    headerHeight = leHeight;
}

void CRunFrame::applyWindowSize(CFrameWindow& window) {
    // The frame takes the view's size and gaCxWin and gaCyWin stay as the caller filled them. The
    // rectangle set here is only a default, which a later virtual-rectangle chunk replaces.
    if (leFlags & LEF_RESIZEATSTART) {
        leWidth = window.viewWidth;
        leHeight = window.viewHeight;
        leVirtualRect = CRect(0, 0, leWidth, leHeight);
        leEditWinWidth = window.viewWidth;
        leEditWinHeight = window.viewHeight;
    } else if (window.followsSmallerFrame &&
               (leWidth < window.widthSetting || leHeight < window.heightSetting)) {
        // One smaller dimension is enough, and then both are taken: a 320 by 600 frame with
        // settings of 640 by 480 gives a 320 by 600 window.
        window.gaCxWin = leWidth;
        window.gaCyWin = leHeight;
        leEditWinWidth = leWidth;
        leEditWinHeight = leHeight;
    } else {
        window.gaCxWin = window.widthSetting;
        window.gaCyWin = window.heightSetting;
        // The visible part never exceeds the window or the frame: an 800 by 600 frame in a 640 by
        // 480 window gives 640 by 480.
        leEditWinWidth = std::min(window.gaCxWin, leWidth);
        leEditWinHeight = std::min(window.gaCyWin, leHeight);
    }
}

void CRunFrame::loadVirtualRect(CFile& file) {
    leVirtualRect.load(file);
    if (!(leFlags & LEF_RESIZEATSTART)) return;
    // A frame that takes the view's size stretches a rectangle no wider than the editor's frame.
    int32_t width = leVirtualRect.width();
    // With a header width of 640 and a view of 1024, a rectangle from 0 to 640 ends at 1024, while
    // one 2000 wide stays. The equality test also fits a full-frame rectangle to a view narrower
    // than the header's frame. This relies on the header chunk having been read first.
    if (width == headerWidth || width < leWidth)
        leVirtualRect.right = saturating::add(leVirtualRect.left, leWidth);
    int32_t height = leVirtualRect.height();
    if (height == headerHeight || height < leHeight)
        leVirtualRect.bottom = saturating::add(leVirtualRect.top, leHeight);
}

bool CRunFrame::loadLayers(CFile& file, std::string& problem) {
    int32_t n = file.readAInt();
    // Tested before any layer is made, so a corrupt count cannot cause a huge allocation. The sign
    // comes first because the cast would turn a negative count into a huge one.
    if (n < 0 || static_cast<uint64_t>(n) * CLayer::MIN_RECORD_SIZE > file.remaining()) {
        problem = countProblem(n, "layers", file.remaining());
        return false;
    }
    layers.clear();
    nLayers = 0;
    for (int32_t i = 0; i < n; ++i) {
        auto layer = std::make_unique<CLayer>(this);
        layer->load(file);
        layers.push_back(std::move(layer));
    }
    // Set only once all the layers exist, so that nLayers matches the vector that other methods
    // index with it.
    nLayers = n;
    return true;
}

// Works in two passes: the table with one entry per layer, then the values each entry points to.
// The table has no count of its own, so the layers chunk must come earlier; with nLayers at 0
// nothing is read.
bool CRunFrame::loadLayerEffects(CFile& file, uint64_t dataStart, std::string& problem) {
    uint64_t base = file.getFilePointer();
    if (static_cast<uint64_t>(nLayers) * CLayer::EFFECT_ENTRY_SIZE > file.remaining()) {
        problem = countProblem(nLayers, "layer effects", file.remaining());
        return false;
    }
    std::vector<int32_t> valuesAt(static_cast<size_t>(nLayers));
    for (int32_t i = 0; i < nLayers; ++i) {
        CLayer& layer = *layers[static_cast<size_t>(i)];
        layer.effect = file.readAUInt();
        layer.effectParam = file.readAUInt();
        layer.effectIndex = file.readAInt();
        layer.effectNParams = file.readAInt();
        valuesAt[static_cast<size_t>(i)] = file.readAInt();
        // Entry offsets count from the table's start. With dataStart 1000, base 0 and offset 40,
        // effectPOffset is 1040, a file position, while the second pass seeks to 40 in the chunk's
        // own reader.
        layer.effectPOffset = static_cast<int32_t>(static_cast<int64_t>(dataStart + base) +
                                                   valuesAt[static_cast<size_t>(i)]);
        layer.effectData.clear();
    }
    for (int32_t i = 0; i < nLayers; ++i) {
        CLayer& layer = *layers[static_cast<size_t>(i)];
        int32_t n = layer.effectNParams;
        int64_t at = static_cast<int64_t>(base) + valuesAt[static_cast<size_t>(i)];
        // Two values at 40 need a chunk of at least 48 bytes. A layer without values may carry any
        // offset, since it is never followed.
        if (n < 0 || (n > 0 && (at < 0 || static_cast<uint64_t>(at) + 4 * static_cast<uint64_t>(n) >
                                              file.length()))) {
            problem = "layer " + std::to_string(i) + ": " + std::to_string(n) +
                      " effect values at " + std::to_string(at) + " outside the chunk";
            return false;
        }
        if (n == 0) continue;
        file.seek(static_cast<uint64_t>(at));
        layer.effectData.resize(static_cast<size_t>(n));
        for (int32_t& value : layer.effectData) value = file.readAInt();
    }
    return true;
}

bool CRunFrame::loadEffect(CFile& file, std::string& problem) {
    effect = file.readAUInt();
    effectParam = file.readAUInt();
    effectIndex = file.readAInt();
    effectNParams = file.readAInt();
    // Each value takes four bytes, so 3 parameters need 12 bytes left; testing this first bounds
    // the resize below.
    if (effectNParams < 0 || static_cast<uint64_t>(effectNParams) * 4 > file.remaining()) {
        problem = countProblem(effectNParams, "effect values", file.remaining());
        return false;
    }
    effectData.resize(static_cast<size_t>(effectNParams));
    for (int32_t& value : effectData) value = file.readAInt();
    return true;
}
