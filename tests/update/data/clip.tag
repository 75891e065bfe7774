^udd^attribute^value^
|TITLE||Clip pages|
|PAGES-NAME(3)||third|
|PAGES-NAME(1)||first|

|PAGES-SIZE(1)||10|
^ZCXFRAME^^LINES|TAGGED-DATA|TEXT^
~LINES-B~~|b line|~
~LINES-A~~|a line|~