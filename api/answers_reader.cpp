// The answers file through the program's own dialogue (see answers_reader.h): the file is opened
// on the series channel and holdDialogue reads it there, noting each question it puts.
#include "api/answers_reader.h"

#include "api/series_reader.h"
#include "api/text_layer_lock.h"
#include "estimator/dialogue.h"
#include "textio/channels.h"
#include "textio/diagnostic_numbers.h"
#include "textio/files.h"
#include "textio/host_mode.h"

namespace api {

namespace {

struct CloseAtEnd {
    ~CloseAtEnd() { textio::closeFile(textio::kInputFile); }
};

void noteQuestion(int question, void* context) {
    auto& r = *static_cast<AnswersRead*>(context);
    r.questions.push_back(question);
    r.at.push_back(textio::nextLineOffset(textio::kInputFile));
}

}  // namespace

AnswersRead readAnswers(const std::string& path) {
    if (!textio::hostMode()) throw std::logic_error("the answers reader needs textio host mode");
    const std::lock_guard lock(textLayerLock());
    const int opened = textio::openFile(textio::kInputFile, path, textio::Status::Old, textio::kErrorBranch,
                                        textio::NameRule::Whole);
    if (opened != 0)
        throw FileError(opened, path, "cannot open answers file", openFailure(opened));
    AnswersRead r;
    const CloseAtEnd close;
    try {
        holdDialogue(r.params, DialogueIo{textio::kInputFile, noteQuestion, &r});
    } catch (const textio::RunEnded& e) {
        if (e.number() != textio::diagnostic::kEndOfFile) throw FileError(e.number(), path, "cannot read answers file", e.what());
        r.ended = true;
    }
    r.endOffset = textio::nextLineOffset(textio::kInputFile);
    return r;
}

}  // namespace api
