// Anchor for the program support library (headless driver and desktop layer).
namespace huntscope_app_module {}
