// Whether the machine is likely to have a GPU, told from its device files alone: deciding so
// costs nothing, whereas asking OpenGL loads the whole driver stack (tens of megabytes resident
// even when it only answers that it draws on the CPU).
#pragma once

namespace platform {

// True when `devRoot` (normally "/dev") holds a DRM render node ("dri/renderD<N>") or the
// NVIDIA driver's control device ("nvidiactl"): only then can OpenGL draw on a GPU.
bool gpuLikely(const char* devRoot = "/dev");

} // namespace platform
