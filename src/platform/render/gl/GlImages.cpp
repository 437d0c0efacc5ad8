#include "platform/render/gl/GlImages.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

#include "platform/core/Files.h"

Status WritePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return Status::Fail(path + ": no picture to write");
    }
    // Encoded in memory first, so the picture goes through the one writer that never leaves half a
    // file and writes into a device or through a link as such.
    std::vector<std::uint8_t> png;
    const auto append = [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) == 0) {
        return Status::Fail(path + ": cannot encode the PNG");
    }
    if (const Status written = Files::WriteNamedOutput(path, png); !written)
        return Status::Fail(path + ": cannot write the PNG: " + written.Error());
    return Status::Ok();
}

Result<std::vector<std::uint8_t>> ReadPng(const std::string& path, int& width, int& height) {
    int channels = 0;
    // The final 4 asks for RGBA whatever the file stores; `channels` receives the file's own count
    // and is not used.
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr)
        return Result<std::vector<std::uint8_t>>::Fail(path + ": " + stbi_failure_reason());
    // Copied out first, because the decoder's buffer must be released with its own free function.
    std::vector<std::uint8_t> out(
        pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return out;
}
