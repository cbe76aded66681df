#include "launcher/shell/about_box.h"

#include "launcher/ui/services.h"
#include "platform/message_box.h"
#include "platform/tune.h"

#include <thread>

std::string AboutText() {
    return "[最初版本创建于2008-9-27]\r\n"
           "[版本更新于2010-9-24]\r\n"
           "作者：[Olvadi 开发组]\r\n"
           "blog：[https://olvadi.example.com/]\r\n"
           "[附赠MIDI编曲一首：贝多芬《欢乐颂》]";
}

void PlayAboutTune() {
    platform::PlayTune(AboutTune());
}

void ShowAboutBox() {
    // The synthesizer is made on the first tune; the box does not wait for it.
    std::thread(PlayAboutTune).detach();
    ui::MessageBox(AboutText(), platform::kMbOk, "关于：");
}
