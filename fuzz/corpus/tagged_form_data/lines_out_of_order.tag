^udd^attribute^value^
|T-C(3)||c|
|T-C(1)||a|
^ZCXFRAME^^|R|REPEAT|A|B|^
^R-1^^|x|y|^
