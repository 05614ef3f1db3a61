/*
 * Puts a gray photograph through libjpeg in memory, so that its pixels carry the losses of a real
 * JPEG. The gray levels are spread over three equal channels, compressed, decompressed and written
 * back over the same photo from the green channel. The quality functions cycle through fixed
 * lists, so a given index yields the same quality on each run.
 */
#include "tests/support/JpegRoundTrip.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <vector>

namespace qenta::testing {

int GateJpegQuality(int index) {
    static const int qualities[] = {75, 80, 85, 90};
    // The index must not be negative; 5 gives 5 % 4 = 1, hence 80.
    return qualities[index % 4];
}

int WideJpegQuality(int index) {
    static const int qualities[] = {60, 65, 70, 75, 80, 85, 90};
    return qualities[index % 7];
}

void JpegRoundTrip(SyntheticPhoto& photo, int quality) {
    const int width = photo.width, height = photo.height;
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < photo.pixels.size(); ++i)
        rgb[3 * i] = rgb[3 * i + 1] = rgb[3 * i + 2] = photo.pixels[i];

    // The standard handler ends the process on a fatal libjpeg error, so no return codes are
    // tested below. Both the encoder and the decoder use it.
    jpeg_error_mgr errors;
    jpeg_compress_struct out;
    out.err = jpeg_std_error(&errors);
    jpeg_create_compress(&out);
    // With a null buffer jpeg_mem_dest allocates the memory itself; it belongs to the caller and
    // must last until decoding is done.
    unsigned char* encoded = nullptr;
    unsigned long encodedSize = 0;
    jpeg_mem_dest(&out, &encoded, &encodedSize);
    out.image_width = static_cast<JDIMENSION>(width);
    out.image_height = static_cast<JDIMENSION>(height);
    out.input_components = 3;
    out.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, which must be set before, and they reset the
    // quantization tables, so the quality comes after.
    jpeg_set_defaults(&out);
    jpeg_set_quality(&out, quality, TRUE);
    jpeg_start_compress(&out, TRUE);
    while (out.next_scanline < out.image_height) {
        JSAMPROW row = &rgb[static_cast<std::size_t>(out.next_scanline) * width * 3];
        jpeg_write_scanlines(&out, &row, 1);
    }
    jpeg_finish_compress(&out);
    jpeg_destroy_compress(&out);

    jpeg_decompress_struct in;
    in.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&in);
    jpeg_mem_src(&in, encoded, encodedSize);
    jpeg_read_header(&in, TRUE);
    // Must stand between reading the header, which picks a default, and starting the decompressor,
    // which fixes the output format.
    in.out_color_space = JCS_RGB;
    jpeg_start_decompress(&in);
    std::vector<unsigned char> line(static_cast<std::size_t>(width) * 3);
    while (in.output_scanline < in.output_height) {
        // Taken before the read, which advances output_scanline.
        const int y = static_cast<int>(in.output_scanline);
        JSAMPROW row = line.data();
        jpeg_read_scanlines(&in, &row, 1);
        for (int x = 0; x < width; ++x) photo.pixels[static_cast<std::size_t>(y) * width + x] = line[3 * x + 1];
    }
    jpeg_finish_decompress(&in);
    jpeg_destroy_decompress(&in);
    std::free(encoded);
}

} // namespace qenta::testing
