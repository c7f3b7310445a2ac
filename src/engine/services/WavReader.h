#pragma once
// Our own RIFF/WAVE reader: PCM of 8 or 16 bits or IMA ADPCM, mono or stereo (decoded to
// 16-bit samples). Throws ResourceError naming the file and what is wrong with it.
#include <string>

#include "platform/Audio.h"

namespace tumblo {

// `file` names the clip (its stem) and the errors; `bytes` is the whole file.
AudioClip DecodeWav(const std::string& file, const std::string& bytes);

}  // namespace tumblo
