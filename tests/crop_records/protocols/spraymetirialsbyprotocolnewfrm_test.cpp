// The materials of the grower's own protocols per pest: the pest filter and its stage column,
// adding materials for a pest, the row's update and delete, and the units picker.
#include "protocolsfixture.h"

#include "framework/pickers/list1frm.h"
#include "framework/pickers/selectfrm.h"
#include "framework/texts/langstrings.h"

#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

class MaterialsByProtocolTest : public ProtocolsTest {};

TEST_F(MaterialsByProtocolTest, OpensOnTheFirstProtocolsMaterialsForEveryPest)
{
    auto& frm = openMaterials();
    EXPECT_EQ(frm.cmbProtocol()->keyValue().toInt(), tomatoes);
    EXPECT_EQ(frm.cmbProtocol()->currentText(), u"הפרוטוקול שלי - עגבניות"_s);
    EXPECT_EQ(frm.cmbPest()->keyValue().toInt(), 0);
    EXPECT_EQ(frm.SprayMetirialsByProtocolQry().RecordCount(), 10);
    EXPECT_TRUE(frm.btnAdd()->isEnabled());
    EXPECT_TRUE(questions.errors.isEmpty()) << qPrintable(questions.errors.join(u'\n'));
}
