// Appended to the module (--post-js): emscripten's IMG_Load_RW calls stb_image under its
// own names, which the linker gave to png_decoder.c's PNG-only reader (--wrap).
['stbi_load_from_memory', 'stbi_load', 'stbi_image_free'].forEach(function (name) {
  Module['_' + name] = function () {
    return Module['___wrap_' + name].apply(null, arguments);
  };
});
