#pragma once

// Registers the pictures of this static library (flags, logo); a form that
// shows one calls it before it is built.
void InitSettingsPictures();
