^udd^attribute^value^
|@OPER-ID||DEMO|
|RULE-NAME|K|Admission check|
^ZCXFRAME^^|ACTLINES|REPEAT|CODE|DESC|^
^ACTLINES-1^A^|A01|First step|^
^ACTLINES-2^^|A02|Second step|^
|STRAY||dropped in a table form|
^ZCXFRAME^^|EMPTY|REPEAT|X|Y|^
^EMPTY-1^^|||^
^ZCXFRAME^^|MAIN|SCALAR|^
|NOTE||first part

second part|
|$M-REMARK(1)||memo line one
 and its end|
ORDERS-QTY(2)5
|ORDERS-ITEM(1)||Bandage é|
|ORDERS-QTY(1)||3|
|@ERRLINES(2)||second message|
|@ERRLINES(1)||first message|
^ZCXFRAME^^|HELP|WORDWRAP|40|Help text|^
|HELP-1||Press~F1 for |
|HELP-2||more help.|
|AFTER-HELP||kept as a field|
