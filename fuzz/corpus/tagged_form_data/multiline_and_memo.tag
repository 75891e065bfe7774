^udd^attribute^value^
|T||one


two|
|$M-NOTE(1)||a
b|
