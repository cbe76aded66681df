#include "launcher/web/web_panel.h"

WebPanel::WebPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("超文本浏览框_AD");
    setAttribute(Qt::WA_TransparentForMouseEvents);
}
