/*
 * Tests the FormFields helpers that build the submit string from a list of FormElement values,
 * look up a field's value by name, read the form list the page script returns as JSON, and build a
 * cache file path. A submit string is a run of name and value pairs, each preceded by the
 * separator defined at the top.
 */
#include "screen/FormFields.h"

#include <gtest/gtest.h>

namespace {

// Separator written before every name and every value in a submit string.
const QChar sep(0x81);

// Builds a plain element; the value is read as UTF-8 so a test value can carry a non-Latin
// character such as the separator itself.
FormElement field(const char *type, const char *name, const char *value, bool checked = false)
{
    FormElement e;
    e.type = QLatin1String(type);
    e.name = QLatin1String(name);
    e.value = QString::fromUtf8(value);
    e.checked = checked;
    return e;
}

TEST(FormFieldsTest, SubmitStringTakesCheckedBoxesHiddenFieldsAndControlsButNoButtons)
{
    FormElement control;
    control.type = QStringLiteral("application/x-grid");
    control.quorUdd = QStringLiteral("GRIDDATA");
    control.text = QStringLiteral("r1;r2");
    // unreadable gets a name but no value, so its optional value stays empty, and the expected
    // string shows it is left out.
    FormElement unreadable;
    unreadable.type = QStringLiteral("text");
    unreadable.name = QStringLiteral("BROKEN");
    const QList<FormElement> form = {
        field("hidden", "f990", "MENU"),
        field("checkbox", "OPT", "A", true),
        field("checkbox", "OPT", "B", false),
        field("submit", "@ACTION=ENTR", "Go"),
        control,
        unreadable,
        field("text", "NAME", "x\u0081y"),
        field("text", "NAME", "again"),
    };
    // Expected: the hidden field kept, only the checked OPT box sent, the submit button dropped,
    // the control sending its quorUdd and text as name and value, the unreadable field dropped,
    // the separator inside x?y removed to give xy, and both NAME fields kept in order.
    EXPECT_EQ(FormFields::ObtainSubmitString(form),
              sep + QStringLiteral("f990") + sep + "MENU" + sep + "OPT" + sep + "A" + sep + "GRIDDATA" + sep +
                  "r1;r2" + sep + "NAME" + sep + "xy" + sep + "NAME" + sep + "again");
}

TEST(FormFieldsTest, FormWithOnlyASubmitButtonGivesNothing)
{
    // With the only button skipped there is nothing to send, so the result equals an empty string
    // rather than a lone separator.
    EXPECT_EQ(FormFields::ObtainSubmitString({field("submit", "@ACTION=ENTR", "Go")}), QString());
}

TEST(FormFieldsTest, HtmlValueIsTheFirstOfThatNameWithoutRegardToCase)
{
    // Both names match @HELPTOPIC once case is ignored, and the first, T1, is returned.
    const QList<FormElement> form = {field("text", "@HelpTopic", "T1"), field("text", "@HELPTOPIC", "T2")};
    EXPECT_EQ(FormFields::get_html_value(form, QStringLiteral("@HELPTOPIC")), QStringLiteral("T1"));
    EXPECT_FALSE(FormFields::get_html_value(form, QStringLiteral("OTHER")).has_value());
}

TEST(FormFieldsTest, FormFromThePageScriptKeepsUnreadableValuesApart)
{
    // JSON null and an empty text give no form, while an empty array gives an empty form, so a
    // caller can tell a failed read from a form without fields.
    EXPECT_FALSE(FormFields::fromJson(QStringLiteral("null")).has_value());
    EXPECT_FALSE(FormFields::fromJson(QString()).has_value());
    const auto empty = FormFields::fromJson(QStringLiteral("[]"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    const auto form = FormFields::fromJson(QStringLiteral(
        R"([{"type":"text","name":"A","value":"1","checked":false,"quorUdd":"","text":""},)"
        R"({"type":"text","name":"B","value":null,"checked":false,"quorUdd":"","text":""},)"
        R"({"type":"checkbox","name":"C","value":"on","checked":true,"quorUdd":"","text":""},)"
        R"({"type":"x-grid","name":"","value":"","checked":false,"quorUdd":"GRID","text":"r1"}])"));
    ASSERT_TRUE(form.has_value());
    ASSERT_EQ(form->size(), 4);
    EXPECT_EQ(form->at(0).value, QStringLiteral("1"));
    // A JSON null value becomes an empty optional, and the submit string below then skips B as it
    // skips the unreadable field above.
    EXPECT_FALSE(form->at(1).value.has_value());
    EXPECT_TRUE(form->at(2).checked);
    EXPECT_EQ(FormFields::ObtainSubmitString(*form),
              sep + QStringLiteral("A") + sep + "1" + sep + "C" + sep + "on" + sep + "GRID" + sep + "r1");
}

TEST(FormFieldsTest, IncludeCacheFileReplacesReservedCharacters)
{
    // Each of / : ? * < > | and the backslash becomes an underscore, so c?*<>|\d turns into
    // c______d, and the name is placed under html with the GACEDATA prefix and .htm suffix.
    EXPECT_EQ(FormFields::IncludeCacheFile(QStringLiteral("/s/"), QStringLiteral(" a/b:c?*<>|\\d ")),
              QStringLiteral("/s/html/GACEDATA    a_b_c______d.htm"));
}

} // namespace
