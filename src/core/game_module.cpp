// Anchor for the game library; subsystems add their own sources beside it.
namespace huntscope_game_module {}
