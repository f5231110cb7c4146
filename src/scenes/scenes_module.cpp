// Anchor for the scene library; scene builders add their own sources beside it.
namespace huntscope_scenes_module {}
